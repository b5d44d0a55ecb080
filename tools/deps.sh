# Installs the Debian packages the build needs that are missing (sourced by play/test).
# Usage: parade_install_deps pkg...
# Another install may hold the package manager's locks (several builds on one machine):
# apt waits for them up to PARADE_APT_WAIT seconds (default 900) instead of failing.
parade_install_deps() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  local wait=${PARADE_APT_WAIT:-900}
  local apt=($sudo apt-get -o "DPkg::Lock::Timeout=$wait" -y -q)
  local log
  log=$(mktemp /tmp/parade-apt.XXXXXX.log)
  parade_apt_retry "$wait" "$log" "${apt[@]}" install "${missing[@]}" || {
    parade_apt_retry "$wait" "$log" "${apt[@]}" update >/dev/null
    parade_apt_retry "$wait" "$log" "${apt[@]}" install "${missing[@]}" || {
      echo "could not install ${missing[*]}; see $log" >&2
      return 1
    }
  }
  rm -f "$log"
}

# Runs an apt command; while it fails only because another process holds a lock
# (apt's own wait covers dpkg's lock, not always the lists and archive locks), tries
# again every 5 s until WAIT seconds have passed. Output goes to LOG.
# Usage: parade_apt_retry WAIT LOG command...
parade_apt_retry() {
  local wait=$1 log=$2
  shift 2
  local deadline=$((SECONDS + wait))
  while true; do
    "$@" >"$log" 2>&1 && return 0
    grep -qE "Could not get lock|Unable to acquire the dpkg frontend lock|Unable to lock" "$log" || return 1
    [ $SECONDS -lt $deadline ] || return 1
    echo "waiting for another package install to finish" >&2
    sleep 5
  done
}

PARADE_BUILD_PACKAGES=(cmake ninja-build g++ pkg-config libsdl2-dev libsdl2-ttf-dev libglm-dev
  libbullet-dev nlohmann-json3-dev libstb-dev libcli11-dev fonts-dejavu-core fontconfig
  libgl1-mesa-dri libegl1 libgles2 libopenal-dev)
PARADE_TEST_PACKAGES=(googletest libgtest-dev libgmock-dev libbenchmark-dev libtweeny-dev
  clang libclang-rt-14-dev dpkg-dev desktop-file-utils)

parade_jobs() {
  local n
  n=$(nproc 2>/dev/null || echo 2)
  echo "$n"
}

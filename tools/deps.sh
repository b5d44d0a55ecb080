# Installs the Debian packages the build needs that are missing (sourced by play/test).
# Usage: parade_install_deps pkg...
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
  $sudo apt-get install -y -q "${missing[@]}" >/tmp/parade-apt.log 2>&1 || {
    $sudo apt-get update -q >/dev/null 2>&1
    $sudo apt-get install -y -q "${missing[@]}" >/tmp/parade-apt.log 2>&1 || {
      echo "could not install ${missing[*]}; see /tmp/parade-apt.log" >&2
      return 1
    }
  }
}

PARADE_BUILD_PACKAGES=(cmake ninja-build g++ pkg-config libsdl2-dev libsdl2-ttf-dev libglm-dev
  libbullet-dev nlohmann-json3-dev libstb-dev libcli11-dev fonts-dejavu-core fontconfig
  libgl1-mesa-dri libegl1 libgles2)
PARADE_TEST_PACKAGES=(googletest libgtest-dev libgmock-dev libbenchmark-dev libtweeny-dev
  clang libclang-rt-14-dev)

parade_jobs() {
  local n
  n=$(nproc 2>/dev/null || echo 2)
  echo "$n"
}

#!/usr/bin/env bash
# Renders the screenshots of README.md (needs a build with the renderer in build/).
set -euo pipefail
cd "$(dirname "$0")/../.."
parade=${PARADE:-build/parade}
out=docs/screenshots
empty=$(mktemp)
echo "# no input: the crowd runs straight into the obstacles" > "$empty"
# shot NAME [--size WxH] ARGS...: 540 x 960 unless a size comes first.
shot() {
  local name=$1 size=540x960
  shift
  if [ "${1:-}" = --size ]; then size=$2; shift 2; fi
  local data
  data=$(mktemp -d)
  [ -n "${HEARTS:-}" ] && echo "{\"Hearts\": $HEARTS}" > "$data/settings.json"
  SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} "$parade" screenshot --size "$size" --data-dir "$data" \
    --out "$out/$name" "$@"
  rm -rf "$data"
}
shot 01-level-start.png --scene 4 --at 1.0 --autoplay
shot 02-shelves-santa-reaching.png --scene 4 --at 3.9 --autoplay
shot 03-bomb-burst.png --scene 12 --at 12.5 --autoplay
shot 04-finish-gifts-in-the-air.png --scene 4 --at 27.2 --autoplay
shot 05-win-screen.png --scene 4 --at 30 --autoplay
shot 06-santa-falls.png --scene 7 --at 9.0 --input "$empty"
shot 07-lose-screen.png --scene 7 --at 11 --input "$empty"
shot 08-tutorial-hint.png --scene 1 --at 4.6
# A long-time player's heart count: seven digits clear of the icons.
HEARTS=1234560 shot 09-hearts-seven-digits.png --scene 4 --at 1.0 --autoplay
HEARTS=1234560 shot 10-win-seven-digits.png --scene 4 --at 30 --autoplay
# Other screen shapes: a tall phone (9:19.5) and a phone held sideways.
shot 11-tall-phone.png --size 540x1170 --scene 4 --at 3.9 --autoplay
shot 12-landscape.png --size 1170x540 --scene 4 --at 3.9 --autoplay
shot 13-tall-phone-win-screen.png --size 540x1170 --scene 4 --at 30 --autoplay
# The moments' feedback: a gift's +1, a knock-out's flash and -N, the win card counting
# this level's hearts, the banner the next level opens behind, a hint held sideways.
next=$(mktemp)
echo "29.7 click nextLevelButton" > "$next"
shot 14-pickup-plus-one.png --scene 4 --at 3.6 --autoplay
shot 15-knock-out.png --scene 7 --at 4.58 --input "$empty"
shot 16-win-hearts-counted.png --scene 4 --at 29.9 --autoplay
shot 17-level-banner.png --scene 4 --at 29.95 --autoplay --input "$next"
shot 18-landscape-hint.png --size 844x390 --scene 1 --at 4.6
rm -f "$next"
rm -f "$empty"

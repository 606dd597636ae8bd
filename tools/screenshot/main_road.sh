#!/bin/sh
# Screenshots of the main road for checking the layout: the room directory
# and the login page of the running app against the local test service (its
# demo data), and a room with chat.
#
#   tools/screenshot/main_road.sh [build-dir] [out-dir]
#
# Saves <out>/A_LIST.png (directory) and <out>/UP_LOGON.png (login page)
# through screenshot.sh. The app cannot be told to enter a room from the
# command line, so the room with chat comes from zavri_screenshot_room (the
# room screen on its own against an in-process service), when it is built:
# <out>/room/*.png.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
out=${2:-$build/screenshots/main_road}
mkdir -p "$out"
build=$(cd "$build" && pwd)
out=$(cd "$out" && pwd)

sh "$here/screenshot.sh" "$build" "$out" A_LIST UP_LOGON

if [ -x "$build/bin/zavri_screenshot_room" ]; then
  mkdir -p "$out/room"
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} QT_QPA_PLATFORM=offscreen \
    "$build/bin/zavri_screenshot_room" "$out/room"
else
  echo "main_road: $build/bin/zavri_screenshot_room not built; no room screenshot" >&2
fi
ls -1 "$out" "$out/room" 2>/dev/null

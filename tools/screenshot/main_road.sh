#!/bin/sh
# Screenshots of the main road for checking the layout: the room directory
# and the login page of the running app against the local test service (its
# demo data), and a room with chat.
#
#   tools/screenshot/main_road.sh [build-dir] [out-dir]
#
# Saves <out>/room-directory.png and <out>/login.png (the login page)
# through screenshot.sh. The app cannot be told to enter a room from the
# command line, so the room with chat comes from zavri_screenshot_room (the
# room screen on its own against an in-process service):
# <out>/room/*.png. The build folder is found and the programs built as
# find_build.sh says.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/find_build.sh"
find_build "${1:-}" zavri zavri_devservice zavri_screenshot_room
out=${2:-$build/screenshots/main_road}
mkdir -p "$out"
out=$(cd "$out" && pwd)

sh "$here/screenshot.sh" "$build" "$out" room-directory login

mkdir -p "$out/room"
# A runtime folder of its own (see scripts/run), gone with it.
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$runtime \
  "$build/bin/zavri_screenshot_room" "$out/room"
ls -1 "$out" "$out/room" 2>/dev/null

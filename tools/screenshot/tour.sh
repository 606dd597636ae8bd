#!/bin/sh
# A tour of every screen of the app against the demo data of the local test
# service, one picture each, for looking at the layout:
#
#   tools/screenshot/tour.sh [build-dir] [out-dir]
#
# Saves <out-dir>/NN-<screen>.png (default out-dir: <build-dir>/screenshots/tour)
# and lists them.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
out=${2:-$build/screenshots/tour}
mkdir -p "$out"
build=$(cd "$build" && pwd)
out=$(cd "$out" && pwd)
if [ ! -x "$build/bin/zavri_screenshot_tour" ]; then
  echo "tour: $build/bin/zavri_screenshot_tour is not built" >&2
  exit 1
fi
# Sanitizer builds: Qt keeps a few allocations to process exit.
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} QT_QPA_PLATFORM=offscreen \
  "$build/bin/zavri_screenshot_tour" "$out"
ls -1 "$out"

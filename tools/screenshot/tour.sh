#!/bin/sh
# A tour of every screen of the app against the demo data of the local test
# service, one picture each, for looking at the layout:
#
#   tools/screenshot/tour.sh [build-dir] [out-dir]
#
# Without a build folder it takes the one scripts/run made (build/app), else
# the one scripts/test made (build/test), else configures build/app as
# scripts/run does; in the folder it takes it builds the tour's program
# (zavri_screenshot_tour) when that is missing or out of date. Needs ffmpeg
# for the room host's camera (scripts/setup installs it).
#
# Saves <out-dir>/NN-<screen>.png (default out-dir: <build-dir>/screenshots/tour)
# and lists them. A screen whose state never comes has no picture: the tour
# names it and ends with status 1.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/find_build.sh"
find_build "${1:-}" zavri_screenshot_tour

out=${2:-$build/screenshots/tour}
mkdir -p "$out"
out=$(cd "$out" && pwd)
# A runtime folder of the tour's own (see scripts/run), gone with it.
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
# Sanitizer builds: Qt keeps a few allocations to process exit.
status=0
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$runtime \
  "$build/bin/zavri_screenshot_tour" "$out" || status=$?
ls -1 "$out"
exit $status

#!/bin/sh
# Takes screenshots of the running app without a display: starts the local
# test service, points the app at it, runs it offscreen and lets the app grab
# its own window (QQuickWindow::grabWindow) into PNG files.
#
#   tools/screenshot/screenshot.sh [build-dir] [out-dir] [page...]
#
# With no pages it saves the start page (start.png); each page name given
# (room-directory, login, conversations, ...) is asked for through the router
# first and saved as <page>.png. `zavri --help` lists the pages. The build folder is
# found and the programs built as find_build.sh says.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/find_build.sh"
find_build "${1:-}" zavri zavri_devservice
out=${2:-$build/screenshots}
[ $# -ge 2 ] && shift 2 || shift $#
mkdir -p "$out"

# Whatever the run makes in the temporary folder goes with it.
fifo=$(mktemp -u)
home=$(mktemp -d)
service=
cleanup() {
  if [ -n "$service" ]; then
    kill "$service" 2>/dev/null || true
    wait "$service" 2>/dev/null || true
  fi
  rm -f "$fifo"
  rm -rf "$home"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
mkfifo "$fifo"
"$build/bin/zavri_devservice" > "$fifo" &
service=$!
# The service prints VAR=value lines, then READY.
exec 3< "$fifo"
while read -r line <&3; do
  [ "$line" = READY ] && break
  export "$line"
done

# Each run gets its own empty home: no remembered login. The runtime folder
# (see scripts/run) is in it too.
export HOME=$home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
mkdir -m 700 "$HOME/runtime"
export XDG_RUNTIME_DIR=$HOME/runtime
export QT_QPA_PLATFORM=offscreen
# Sanitizer builds: Qt keeps a few allocations to process exit.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

shot() { # file [page]
  if [ -n "${2:-}" ]; then
    "$build/bin/zavri" --screenshot "$1" --delay 2500 --page "$2"
  else
    "$build/bin/zavri" --screenshot "$1" --delay 2500
  fi
  echo "saved $1"
}

if [ $# -eq 0 ]; then
  shot "$out/start.png"
else
  for page in "$@"; do shot "$out/$page.png" "$page"; done
fi

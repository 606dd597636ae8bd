# Sourced by the screenshot scripts: picks the build folder and builds the
# targets they need in it.
#
#   . find_build.sh; find_build "${1:-}" target...
#
# Without a folder given it takes the one scripts/run made (build/app), else
# the one scripts/test made (build/test), else configures build/app as
# scripts/run does. Sets $build to the folder's absolute path.
find_build() {
  top=$(cd "$(dirname "$0")/../.." && pwd)
  build=$1
  shift
  if [ -z "$build" ]; then
    for candidate in "${ZAVRI_BUILD_DIR:-build/app}" "${ZAVRI_TEST_BUILD_DIR:-build/test}"; do
      case $candidate in /*) ;; *) candidate=$top/$candidate ;; esac
      if [ -f "$candidate/CMakeCache.txt" ]; then
        build=$candidate
        break
      fi
    done
  fi
  if [ -z "$build" ]; then
    build=${ZAVRI_BUILD_DIR:-build/app}
    case $build in /*) ;; *) build=$top/$build ;; esac
    echo "screenshots: no build yet; configuring $build as scripts/run does" >&2
    bash "$top/scripts/setup"
    launcher=
    if command -v ccache >/dev/null 2>&1; then launcher=-DCMAKE_CXX_COMPILER_LAUNCHER=ccache; fi
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAVRI_TESTS=OFF -DZAVRI_BENCH=OFF \
      $launcher >/dev/null
  fi
  if [ ! -f "$build/CMakeCache.txt" ]; then
    echo "screenshots: $build is not a build folder (run scripts/run or scripts/test first)" >&2
    exit 1
  fi
  build=$(cd "$build" && pwd)
  echo "screenshots: building $* in $build" >&2
  cmake --build "$build" --target "$@"
}

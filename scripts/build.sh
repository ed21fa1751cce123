#!/usr/bin/env bash
# scripts/build.sh debug|release — configures (once) and builds into build/<type>.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
type=${1:-release}
# The debug build (tests, CI) treats warnings as errors. The release build
# (the app and the benchmarks) leaves the tests out and does not stop on the
# optimiser's maybe-uninitialized guesses, which differ between compilers.
case $type in
  debug) options=(-DCMAKE_BUILD_TYPE=Debug -DTOVALIN_WERROR=ON) ;;
  release) options=(-DCMAKE_BUILD_TYPE=Release -DTOVALIN_WERROR=OFF -DTOVALIN_BUILD_TESTS=OFF) ;;
  *) echo "usage: scripts/build.sh debug|release" >&2; exit 2 ;;
esac
dir="$root/build/$type"
if [[ ! -f $dir/build.ninja ]]; then
  cmake -S "$root" -B "$dir" -G Ninja "${options[@]}"
fi
cmake --build "$dir" --parallel "$(nproc)"

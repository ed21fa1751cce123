#!/usr/bin/env bash
# scripts/build.sh debug|release|asan — configures from CMakePresets.json and
# builds into build/<preset>. The debug and asan builds (tests, CI) treat
# warnings as errors. The release build (the app and the benchmarks) leaves the
# tests out and does not stop on the optimiser's maybe-uninitialized guesses,
# which differ between compilers.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
type=${1:-release}
case $type in
  debug | release | asan) ;;
  *) echo "usage: scripts/build.sh debug|release|asan" >&2; exit 2 ;;
esac
dir="$root/build/$type"
# What decides the cache: the presets and whether ccache is installed. When it
# changed since the last configure, the cache starts afresh instead of keeping
# settings the presets no longer name.
options="$(sha256sum "$root/CMakePresets.json" | cut -d' ' -f1) ccache=$(command -v ccache || true)"
stamp="$dir/.tovalin-options"
if [[ ! -f $dir/build.ninja || ! -f $stamp || $(<"$stamp") != "$options" ]]; then
  fresh=()
  [[ -f $dir/CMakeCache.txt ]] && fresh=(--fresh)
  (cd "$root" && cmake --preset "$type" "${fresh[@]}")
  printf '%s\n' "$options" >"$stamp"
fi
cmake --build "$dir" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

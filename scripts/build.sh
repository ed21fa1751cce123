#!/usr/bin/env bash
# scripts/build.sh debug|release — configures (once) and builds into build/<type>.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
type=${1:-release}
case $type in
  debug) cmake_type=Debug ;;
  release) cmake_type=Release ;;
  *) echo "usage: scripts/build.sh debug|release" >&2; exit 2 ;;
esac
dir="$root/build/$type"
if [[ ! -f $dir/build.ninja ]]; then
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=$cmake_type -DTOVALIN_WERROR=ON
fi
cmake --build "$dir" --parallel "$(nproc)"

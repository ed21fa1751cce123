#!/usr/bin/env bash
# Installs what is missing, builds and runs every test, by default in the asan
# build: AddressSanitizer and UndefinedBehaviorSanitizer, the first finding
# fails its test, warnings are errors. The few checks of the C library's own
# allocator are built there without the sanitizers. Exits non-zero on any
# failure.
#   scripts/test.sh               the asan build (what CI runs)
#   scripts/test.sh debug         the plain debug build instead (or both: debug asan)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
presets=(asan)
(($# > 0)) && presets=("$@")
for preset in "${presets[@]}"; do
  [[ $preset == debug || $preset == asan ]] || { echo "usage: scripts/test.sh [debug|asan]..." >&2; exit 2; }
done
"$root/scripts/install-deps.sh"

# Tests of unreadable folders and read-only files need permission bits that
# hold. As root they don't while the process keeps the capabilities that
# bypass them, so the tests run without those (bounding and inheritable sets,
# which the test programs would otherwise get back when ctest starts them).
run=()
if [[ $(id -u) -eq 0 ]]; then
  caps=-dac_override,-dac_read_search,-fowner
  run=(setpriv --bounding-set "$caps" --inh-caps "$caps" --)
fi

for preset in "${presets[@]}"; do
  "$root/scripts/build.sh" "$preset"
  echo "== tests: $preset"
  (cd "$root" && "${run[@]}" ctest --preset "$preset" --parallel "${CTEST_PARALLEL_LEVEL:-$(nproc)}")
done

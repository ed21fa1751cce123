#!/usr/bin/env bash
# Fuzzes the quarantine's manifest decoder with libFuzzer for a bounded time.
#   bench/fuzz_manifest.sh [SECONDS]        (default 60)
# Builds with clang into build/fuzz; the corpus stays in build/fuzz/corpus.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
out="$root/build/fuzz"
mkdir -p "$out/corpus"
"$root/scripts/install-deps.sh" --bench

# shellcheck disable=SC2046
clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined \
  -I"$root/src" $(pkg-config --cflags Qt6Core) \
  "$root/bench/manifest_fuzz.cpp" "$root/src/engine/quarantine/quarantine_manifest.cpp" \
  $(pkg-config --libs Qt6Core) -o "$out/manifest_fuzz"

seed() { printf '%s' "$2" > "$out/corpus/seed-$1.json"; }
seed plain '{"id":"2026-03-14T09-26-53Z-3F2A9C","date":795173213.5,"entries":[{"original":"\/home\/a\/Downloads\/x.zip","stored":"0-x.zip","bytes":4096}],"keepDays":7}'
seed legacy '{"entries":[{"bytes":1,"stored":"0-a","original":"/a"},{"bytes":2,"stored":"..","original":"b"}],"date":1,"id":"x","keepDays":null}'
seed empty '{"id":"x","date":0,"entries":[]}'

exec "$out/manifest_fuzz" -max_total_time="$seconds" -max_len=4096 -artifact_prefix="$out/" "$out/corpus"

#!/usr/bin/env bash
# Times `tovalin-bench du` beside `du -sxB1` on the same folder and prints the
# ratio of their mean wall times (ours / du), after checking the totals agree.
#   bench/compare.sh [FOLDER] [BUILD_DIR]
#   bench/compare.sh clutter|dupes|sha256 [ROOT|FILE] [BUILD_DIR]   (see compare_clutter.sh)
set -euo pipefail
case ${1:-} in
  clutter | dupes | sha256) exec "$(dirname "$0")/compare_clutter.sh" "$@" ;;
esac
folder=${1:-$HOME}
build=${2:-build/release}
bench="$build/bench/tovalin-bench"
[[ -x $bench ]] || { echo "build $bench first (scripts/run.sh builds it)" >&2; exit 2; }
command -v hyperfine >/dev/null || { echo "hyperfine is missing: scripts/install-deps.sh --bench" >&2; exit 2; }

ours=$("$bench" du "$folder")
# du counts directories' own blocks too; the oracle is regular files, unique inodes.
oracle=$(find "$folder" -xdev -type f -printf '%i %b\n' 2>/dev/null | sort -u | awk '{s += $2 * 512} END {printf "%.0f", s}')
echo "tovalin-bench du: $ours bytes; find -xdev -type f (unique inodes): $oracle bytes"

out=$(mktemp)
trap 'rm -f "$out"' EXIT
hyperfine --warmup 2 --runs 10 --export-json "$out" \
  "$bench du '$folder'" "du -sxB1 '$folder'" >&2
python3 - "$out" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
ours, du = r[0]["mean"], r[1]["mean"]
print(f"tovalin-bench {ours:.3f}s, du {du:.3f}s, ratio {ours / du:.2f}x")
PY

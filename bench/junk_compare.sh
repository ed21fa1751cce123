#!/usr/bin/env bash
# Times `tovalin-bench junk HOME` beside `du -sxB1` run over the same located
# items one after another, after checking every finding's bytes against the
# `tovalin-bench du` walk of that item. Without HOME, builds a fixture home of
# a cache folder of 300 children and ~200 000 files in a temporary folder first.
#   bench/junk_compare.sh [HOME] [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${2:-build/release}
bench="$build/bench/tovalin-bench"
[[ -x $bench ]] || { echo "build $bench first (scripts/run.sh builds it)" >&2; exit 2; }
command -v hyperfine >/dev/null || { echo "hyperfine is missing: scripts/install-deps.sh" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [[ $# -ge 1 && -n $1 ]]; then
  home=$1
else
  home="$work/home"
  python3 "$here/junk_home.py" "$home" >&2
fi

"$bench" junk "$home" >"$work/findings"
count=$(wc -l <"$work/findings")
[[ $count -gt 0 ]] || { echo "the scan found nothing in $home" >&2; exit 1; }

# Every figure must equal the one walk of that item.
mismatch=0
while IFS=$'\t' read -r bytes place path; do
  oracle=$("$bench" du "$path")
  if [[ $oracle != "$bytes" ]]; then
    echo "mismatch: $path ($place): scan $bytes, walk $oracle" >&2
    mismatch=1
  fi
done <"$work/findings"
[[ $mismatch -eq 0 ]] || exit 1
echo "$count findings; every figure equals the walk of its item" >&2

cut -f3 "$work/findings" | tr '\n' '\0' >"$work/items0"
hyperfine --warmup 2 --runs 10 --export-json "$work/times.json" \
  "'$bench' junk '$home'" "du -sxB1 --files0-from='$work/items0'" >&2
python3 - "$work/times.json" "$(nproc)" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
cores = int(sys.argv[2])
ours, du = r[0]["mean"], r[1]["mean"]
target = 0.35 if cores >= 8 else 0.8
verdict = "within" if ours / du <= target else "OVER"
print(f"tovalin-bench junk {ours:.3f}s, du one item after another {du:.3f}s, "
      f"ratio {ours / du:.2f}x ({verdict} the {target}x target on {cores} cores)")
PY

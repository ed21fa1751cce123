#!/usr/bin/env bash
# Look-alike photos against public tools, on generated camera-size photos:
#  1. writes SCENES bursts of 3 JPEGs (6 and 12 megapixels, 2 s apart, scenes
#     3 min apart) and stamps their EXIF original dates with exiv2;
#  2. checks `tovalin-bench similar` finds exactly one group per burst, kept
#     photo first (equal pixels: the largest allocated file, the earliest on a tie);
#  3. times it beside findimagedupes over the same folder (target: <= 0.05x);
#  4. times the header pass (`tovalin-bench headers`) beside
#     `exiv2 -g Exif.Photo.DateTimeOriginal` over the same files (target: <= 1.5x),
#     whole processes, and per file with each program's start-up taken off.
#   bench/compare_similar.sh [BUILD_DIR] [SCENES]
set -euo pipefail
build=${1:-build/release}
scenes=${2:-15}
bench="$build/bench/tovalin-bench"
[[ -x $bench ]] || { echo "build $bench first (scripts/build.sh release)" >&2; exit 2; }
for tool in exiv2 findimagedupes hyperfine python3; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: scripts/install-deps.sh" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bench" make-photos "$work/photos" "$scenes" 3 >"$work/list"
grep -v '^group' "$work/list" | while IFS=$'\t' read -r date path; do
  exiv2 -M"set Exif.Photo.DateTimeOriginal Ascii $date" modify "$path"
done
"$bench" similar "$work/photos" >"$work/ours"

python3 - "$work/list" "$work/ours" <<'PY'
import os, sys
expected = set()
for line in open(sys.argv[1]):
    fields = line.rstrip("\n").split("\t")
    if fields[0] != "group":
        continue
    paths = fields[1:]
    sizes = [os.stat(p).st_blocks * 512 for p in paths]
    kept = sizes.index(max(sizes))  # index() gives the earliest on a tie
    expected.add("\t".join([paths[kept]] + paths[:kept] + paths[kept + 1:]))
ours = set(l.rstrip("\n") for l in open(sys.argv[2]) if l.strip())
if ours != expected:
    print(f"groups differ: {len(ours - expected)} unexpected, {len(expected - ours)} missing", file=sys.stderr)
    sys.exit(1)
print(f"groups: all {len(ours)} bursts found, kept photo first, nothing else")
PY

files=("$work"/photos/*.jpg)
json="$work/times.json"
hyperfine --warmup 1 --runs 3 --export-json "$json" \
  "$bench similar '$work/photos'" "findimagedupes '$work/photos'" >&2
python3 - "$json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
ours, theirs = r[0]["mean"], r[1]["mean"]
print(f"similar: tovalin-bench {ours:.3f}s, findimagedupes {theirs:.3f}s, ratio {ours / theirs:.3f}x (target <= 0.05x)")
PY

# Each file is listed ten times so the per-file cost outweighs the noise; a
# run over the first file alone stands for each program's start-up.
many=()
for _ in 1 2 3 4 5 6 7 8 9 10; do many+=("${files[@]}"); done
hyperfine -N --warmup 3 --runs 20 --export-json "$json" \
  "$bench headers ${many[*]}" "exiv2 -g Exif.Photo.DateTimeOriginal ${many[*]}" \
  "$bench headers ${files[0]}" "exiv2 -g Exif.Photo.DateTimeOriginal ${files[0]}" >/dev/null
python3 - "$json" "${#many[@]}" <<'PY'
import json, sys
r = [x["mean"] for x in json.load(open(sys.argv[1]))["results"]]
n = int(sys.argv[2])
ours, theirs = (r[0] - r[2]) / (n - 1), (r[1] - r[3]) / (n - 1)
print(f"headers of {n} files: tovalin-bench {r[0]*1000:.1f} ms, exiv2 {r[1]*1000:.1f} ms, ratio {r[0] / r[1]:.2f}x; "
      f"per file after start-up: {ours*1e6:.0f} us vs {theirs*1e6:.0f} us, ratio {ours / max(theirs, 1e-9):.2f}x "
      f"(target <= 1.5x)")
PY

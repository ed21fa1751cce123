#!/usr/bin/env bash
# The clutter walk, the duplicate finder and SHA-256, timed beside public tools
# after checking that both give the same answer. Prints the ratios.
#   bench/compare_clutter.sh clutter [ROOT] [BUILD_DIR]  # beside find -printf "%b %p", same prunes
#   bench/compare_clutter.sh dupes [ROOT] [BUILD_DIR]    # beside jdupes -r and rmlint
#   bench/compare_clutter.sh sha256 [FILE] [BUILD_DIR]   # beside sha256sum
# Without ROOT or FILE a benchmark tree (or a 2 GB file) is made in a temporary folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
what=${1:?usage: bench/compare_clutter.sh clutter|dupes|sha256 [ROOT] [BUILD_DIR]}
target=${2:-}
build=${3:-build/release}
bench="$build/bench/tovalin-bench"
[[ -x $bench ]] || { echo "build $bench first (scripts/build.sh release)" >&2; exit 2; }
for tool in hyperfine python3; do
  command -v $tool >/dev/null || { echo "$tool is missing: scripts/install-deps.sh" >&2; exit 2; }
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Folder names the walk never enters, and the extensions of packages.
tools=(node_modules .git build .build .dart_tool Pods DerivedData .gradle .next dist vendor .venv venv
  __pycache__ .cache target .idea .turbo Carthage Cache Caches cache caches CacheClip "User Data"
  Thumbnails thumbnails)
packages=(aaxplugin aplibrary app appex band bundle component docset dsym fcpbundle framework imovielibrary
  kext key logicx mdimporter migratedphotolibrary mpkg musiclibrary numbers pages photolibrary photoslibrary
  pkg playground plugin prefpane qlgenerator rtfd saver sparsebundle systemextension theater tvlibrary vst
  vst3 wdgt xcarchive xcodeproj xcworkspace xpc)

# Mean wall times of the commands, one per line, from a hyperfine run.
timed() {
  hyperfine --warmup 2 --runs "${RUNS:-10}" --export-json "$scratch/times.json" "$@" >&2
  python3 -c 'import json,sys; [print(r["mean"]) for r in json.load(open(sys.argv[1]))["results"]]' "$scratch/times.json"
}

peak_kb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }

case $what in
clutter)
  root=${target:-$scratch/tree}
  [[ -n $target ]] || python3 "$here/make_walk_tree.py" "$root"
  prune=(-name '.?*')
  for t in "${tools[@]}"; do prune+=(-o -name "$t"); done
  for p in "${packages[@]}"; do prune+=(-o -iname "*.$p"); done
  find_cmd=(find "$root" -xdev -mindepth 1 -type d \( "${prune[@]}" \) -prune -o -print)
  # Same answer: every regular file of at least 30 000 allocated bytes.
  "$bench" clutter "$root" 30000 | sort >"$scratch/ours"
  find "$root" -xdev -mindepth 1 \( -type d \( "${prune[@]}" \) -prune \) -o \( -type f ! -name '.*' -printf '%b\t%p\n' \) \
    | awk -F'\t' '$1 * 512 >= 30000 { printf "%d\t%s\n", $1 * 512, $2 }' | sort >"$scratch/oracle"
  diff -q "$scratch/ours" "$scratch/oracle" >/dev/null \
    || { echo "clutter: results differ from find" >&2; diff "$scratch/ours" "$scratch/oracle" | head >&2; exit 1; }
  echo "clutter: $(wc -l <"$scratch/ours") files of 30 000 bytes or more, same as find"
  mapfile -t t < <(timed "$bench clutter '$root'" \
    "find '$root' -xdev -mindepth 1 \\( -type d \\( $(printf '%q ' "${prune[@]}") \\) -prune \\) -o -printf '%b %p\\n'" \
    "find '$root' -xdev -mindepth 1 -printf '%b %p\\n'")
  empty_kb=$(mkdir -p "$scratch/empty" && peak_kb "$bench" clutter "$scratch/empty")
  tree_kb=$(peak_kb "$bench" clutter "$root")
  python3 -c 'import sys; o,f,p=map(float,sys.argv[1:4]); print(f"clutter walk {o:.3f}s, find with the prunes {f:.3f}s: {o/f:.2f}x (target <= 1.0); find without prunes {p:.3f}s: {o/p:.2f}x")' "${t[@]}"
  echo "peak memory: ${tree_kb} KB on the tree, ${empty_kb} KB on an empty folder"
  ;;
dupes)
  root=${target:-$scratch/tree}
  [[ -n $target ]] || python3 "$here/make_dupes_tree.py" "$root"
  command -v jdupes >/dev/null && command -v rmlint >/dev/null \
    || { echo "jdupes or rmlint is missing: scripts/install-deps.sh" >&2; exit 2; }
  files=$(find "$root" -type f | wc -l)
  # jdupes without hidden files; then the same restrictions as the walk:
  # no skipped folders, files of at least MIN allocated bytes.
  cat >"$scratch/restrict.py" <<'PY'
import os, sys
minimum, tools, packages = int(sys.argv[1]), set(sys.argv[2].split(" ")), set(sys.argv[3].split(" "))
def kept(path):
    parts = path.split("/")
    for part in parts[1:-1]:
        if part.startswith(".") or part in tools or part.rsplit(".", 1)[-1].lower() in packages and "." in part[1:]:
            return False
    return not parts[-1].startswith(".") and os.lstat(path).st_blocks * 512 >= minimum
lines, group = [], []
for line in sys.stdin.read().split("\n") + [""]:
    if line:
        group.append(line)
        continue
    group = sorted(p for p in group if kept(p))
    if len(group) >= 2:
        lines.append("\t".join(group))
    group = []
print("\n".join(sorted(lines)), end="\n" if lines else "")
PY
  jdupes -r -A -q "$root" >"$scratch/jdupes"
  for min in 1000000 1; do
    "$bench" dupes "$root" $min >"$scratch/ours"
    python3 "$scratch/restrict.py" "$min" "${tools[*]}" "${packages[*]}" <"$scratch/jdupes" >"$scratch/oracle"
    diff -q "$scratch/ours" "$scratch/oracle" >/dev/null \
      || { echo "dupes $min: groups differ from jdupes" >&2; diff "$scratch/ours" "$scratch/oracle" | head >&2; exit 1; }
    echo "dupes with minimum $min: $(wc -l <"$scratch/ours") groups, same as jdupes"
  done
  mapfile -t t < <(timed "$bench dupes '$root' 1" "jdupes -r -A -q '$root'" \
    "rmlint --types=duplicates -o fdupes:/dev/null '$root'")
  empty_kb=$(mkdir -p "$scratch/empty" && peak_kb "$bench" dupes "$scratch/empty" 1)
  tree_kb=$(peak_kb "$bench" dupes "$root" 1)
  python3 -c 'import sys
o, j, r = map(float, sys.argv[1:4]); n, e, t = map(int, sys.argv[4:7])
print(f"dupes {o:.3f}s, jdupes {j:.3f}s, rmlint {r:.3f}s: {o/j:.2f}x jdupes (target <= 0.6), {o/r:.2f}x rmlint (target <= 0.25)")
print(f"peak memory {t} KB, {e} KB on an empty folder: {(t - e) * 1024 / n:.0f} bytes per file over {n} files (target < 600)")' \
    "${t[@]}" "$files" "$empty_kb" "$tree_kb"
  ;;
sha256)
  file=${target:-$scratch/big.bin}
  [[ -n $target ]] || head -c 2000000000 /dev/urandom >"$file"
  [[ $("$bench" sha256 "$file") == $(sha256sum "$file") ]] || { echo "sha256: digests differ" >&2; exit 1; }
  mapfile -t t < <(timed "$bench sha256 '$file'" "sha256sum '$file'")
  python3 -c 'import sys; o,s=map(float,sys.argv[1:3]); print(f"sha256 {o:.3f}s, sha256sum {s:.3f}s: throughput {s/o:.2f}x sha256sum (target >= 0.9)")' "${t[@]}"
  ;;
*)
  echo "usage: bench/compare_clutter.sh clutter|dupes|sha256 [ROOT|FILE] [BUILD_DIR]" >&2
  exit 2
  ;;
esac

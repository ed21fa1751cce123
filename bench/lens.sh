#!/usr/bin/env bash
# Times `tovalin-bench lens` (the disk map, three levels) beside `gdu -n -p -x`
# and `du -sx` on one folder, checks the map's total against the unique-inode
# oracle, and compares peak memory with gdu's.
#   bench/lens.sh [FOLDER] [BUILD_DIR]
# A FOLDER that does not exist is first filled with a tree of 40 000 folders
# and 400 000 small files.
set -euo pipefail
folder=${1:-/tmp/tovalin-lens-tree}
build=${2:-build/release}
bench="$build/bench/tovalin-bench"
[[ -x $bench ]] || { echo "build $bench first (scripts/build.sh release)" >&2; exit 2; }
for tool in hyperfine gdu /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: scripts/install-deps.sh --bench" >&2; exit 2; }
done

if [[ ! -e $folder ]]; then
  echo "making a tree of 40 000 folders and 400 000 files in $folder" >&2
  python3 - "$folder" <<'PY'
import os, random, sys
random.seed(7)
root = sys.argv[1]
os.makedirs(root)
folders = [root]
while len(folders) < 40000:
    recent = folders[-2000:] if len(folders) > 2000 and random.random() < 0.7 else folders
    path = os.path.join(random.choice(recent), "d%d" % len(folders))
    os.mkdir(path)
    folders.append(path)
for path in folders:
    for i in range(10):
        with open(os.path.join(path, "f%d" % i), "wb") as f:
            f.write(b"x" * random.choice([10, 100, 2000, 5000, 20000]))
PY
fi

ours=$("$bench" lens "$folder" | head -n 1)
oracle=$(find "$folder" -xdev -type f -printf '%i %b\n' 2>/dev/null | sort -u | awk '{s += $2 * 512} END {printf "%.0f", s}')
echo "tovalin-bench lens: $ours bytes; find -xdev -type f (unique inodes): $oracle bytes"
[[ $ours == "$oracle" ]] || echo "TOTALS DIFFER" >&2

out=$(mktemp)
trap 'rm -f "$out"' EXIT
hyperfine -N --warmup 2 --runs 10 --export-json "$out" \
  "$bench lens $folder" "gdu -n -p -x $folder" "du -sx $folder" >&2
python3 - "$out" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
ours, gdu, du = (x["mean"] for x in r)
print(f"wall: tovalin-bench {ours:.3f}s, gdu {gdu:.3f}s, du {du:.3f}s; "
      f"ours/gdu {ours / gdu:.2f}x (target <= 0.5), ours/du {ours / du:.2f}x (target <= 0.25)")
PY

peak() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1; }
mine=$(peak "$bench" lens "$folder")
theirs=$(peak gdu -n -p -x "$folder")
# tovalin-bench loads every library of the app (image and video codecs
# included) before it maps anything, so the map's own memory is its peak
# minus the same program's peak on an empty folder; gdu's likewise.
empty=$(mktemp -d)
mine_base=$(peak "$bench" lens "$empty")
theirs_base=$(peak gdu -n -p -x "$empty")
rmdir "$empty"
python3 -c "print(f'peak memory: tovalin-bench {$mine} KiB, gdu {$theirs} KiB, ratio {$mine / $theirs:.2f}x')"
python3 -c "m = max($mine - $mine_base, 1); t = max($theirs - $theirs_base, 1); print(f'memory of the walk itself: tovalin-bench {m} KiB, gdu {t} KiB, ratio {m / t:.2f}x (target <= 0.15)')"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores (the targets assume an idle machine)"

#!/usr/bin/env python3
"""Builds a fixture home folder for `tovalin-bench junk`: about ITEMS located
items (app caches, logs, tool caches, Trash entries, old installers) holding
about FILES files in all, most of them small, in nested folders.

    bench/junk_home.py DEST [ITEMS] [FILES]
"""
import os
import sys
import time

dest = sys.argv[1]
items = int(sys.argv[2]) if len(sys.argv) > 2 else 300
files = int(sys.argv[3]) if len(sys.argv) > 3 else 400_000

folders = []
for i in range(items):
    kind = i % 10
    if kind < 6:
        folders.append(f"Library/Caches/org.bench.app{i}")
    elif kind == 6:
        folders.append(f"Library/Logs/bench-log{i}")
    elif kind == 7:
        folders.append(f".Trash/thrown{i}")
    elif kind == 8:
        folders.append(f"Library/Developer/Xcode/Archives/build{i}")
    else:
        folders.append(f"Library/Application Support/MobileSync/Backup/device{i}")

per_item = max(1, files // len(folders))
payload = b"x" * 3000
for n, rel in enumerate(folders):
    root = os.path.join(dest, rel)
    # A few dozen files per folder, folders three levels deep, like a cache.
    for f in range(per_item):
        sub = os.path.join(root, f"d{f // 400}", f"e{(f // 40) % 10}")
        if f % 40 == 0:
            os.makedirs(sub, exist_ok=True)
        with open(os.path.join(sub, f"f{f}"), "wb") as out:
            if f % 8 == 0:
                out.write(payload[: 100 + (f * 37) % 2900])

downloads = os.path.join(dest, "Downloads")
os.makedirs(downloads, exist_ok=True)
old = time.time() - 30 * 86400
for i in range(5):
    path = os.path.join(downloads, f"setup{i}.dmg")
    with open(path, "wb") as out:
        out.write(b"\0" * 200_000)
    os.utime(path, (old, old))
print(f"{len(folders) + 5} items, {per_item * len(folders) + 5} files in {dest}")

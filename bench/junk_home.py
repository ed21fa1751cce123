#!/usr/bin/env python3
"""Builds a fixture home folder for `tovalin-bench junk`: a cache folder
(~/.cache) of ITEMS children (app caches and a few tool caches) holding about
FILES files in all, most of them small, in nested folders; beside it a few
Trash entries with their records, installers (new: they arrived just now),
rotated logs in the state folder, Cargo's and Go's package caches, idle
projects with their node_modules in ~/src and Telegram Desktop's media.

    bench/junk_home.py DEST [ITEMS] [FILES]
"""
import os
import sys
import time

dest = sys.argv[1]
items = int(sys.argv[2]) if len(sys.argv) > 2 else 300
files = int(sys.argv[3]) if len(sys.argv) > 3 else 200_000

tools = ["pip", "go-build", "yarn", "ms-playwright", "JetBrains"]
# One tool cache every sixty items while they last, app caches between.
folders = [f".cache/{tools[i // 60]}" if i % 60 == 0 and i // 60 < len(tools) else f".cache/org.bench.app{i}"
           for i in range(items)]

per_item = max(1, files // len(folders))
payload = b"x" * 3000
for rel in folders:
    root = os.path.join(dest, rel)
    # A few dozen files per folder, folders three levels deep, like a cache.
    for f in range(per_item):
        sub = os.path.join(root, f"d{f // 400}", f"e{(f // 40) % 10}")
        if f % 40 == 0:
            os.makedirs(sub, exist_ok=True)
        with open(os.path.join(sub, f"f{f}"), "wb") as out:
            if f % 8 == 0:
                out.write(payload[: 100 + (f * 37) % 2900])

trash = os.path.join(dest, ".local/share/Trash")
os.makedirs(os.path.join(trash, "files"), exist_ok=True)
os.makedirs(os.path.join(trash, "info"), exist_ok=True)
for i in range(5):
    with open(os.path.join(trash, "files", f"thrown{i}.bin"), "wb") as out:
        out.write(b"\0" * 300_000)
    with open(os.path.join(trash, "info", f"thrown{i}.bin.trashinfo"), "w") as out:
        out.write(f"[Trash Info]\nPath=/home/bench/Documents/thrown%20{i}.bin\nDeletionDate=2026-01-01T10:00:00\n")

downloads = os.path.join(dest, "Downloads")
os.makedirs(downloads, exist_ok=True)
old = time.time() - 30 * 86400
for i, ext in enumerate(["dmg", "deb", "rpm", "run", "flatpakref"]):
    path = os.path.join(downloads, f"setup{i}.{ext}")
    with open(path, "wb") as out:
        out.write(b"\0" * 200_000)
    os.utime(path, (old, old))

def tree(rel, count, size=2000):
    """COUNT small files below REL, forty to a folder."""
    for f in range(count):
        sub = os.path.join(dest, rel, f"p{f // 40}")
        if f % 40 == 0:
            os.makedirs(sub, exist_ok=True)
        with open(os.path.join(sub, f"m{f}"), "wb") as out:
            out.write(payload[: size % 3000])


extra = 0
for i in range(20):
    logs = os.path.join(dest, f".local/state/app{i}/log")
    os.makedirs(logs, exist_ok=True)
    for n in range(1, 4):
        with open(os.path.join(logs, f"app{i}.log.{n}"), "wb") as out:
            out.write(b"l" * 40_000)
        extra += 1
for rel in [".cargo/registry/cache/index", ".cargo/registry/src/index", "go/pkg/mod/example.com",
            ".local/share/TelegramDesktop/tdata/user_data/media_cache"]:
    tree(rel, 2000)
    extra += 1
for i in range(10):
    project = os.path.join(dest, f"src/proj{i}")
    tree(f"src/proj{i}/node_modules", 2000)
    with open(os.path.join(project, "package.json"), "w") as out:
        out.write("{}\n")
    idle = time.time() - 200 * 86400
    os.utime(os.path.join(project, "package.json"), (idle, idle))
    extra += 1
print(f"{len(folders) + 5 + extra} items, {per_item * len(folders) + 5 + 28_000 + 60} files in {dest}")

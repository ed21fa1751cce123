#!/usr/bin/env python3
"""Builds the clutter-walk benchmark tree (deterministic).

    bench/make_walk_tree.py FOLDER [ENTRIES]

About ENTRIES entries (400 000 by default): nested folders of small files,
one file in a hundred of 40 KB, and the folders the walk never enters
(hidden ones, node_modules, Caches, application bundles), each with contents.
"""
import os
import random
import sys


def main():
    root = sys.argv[1]
    wanted = int(sys.argv[2]) if len(sys.argv) > 2 else 400_000
    rng = random.Random(11)
    made = 0
    skipped = [".hidden", "node_modules", "Caches", "Tool.app", "Photos Library.photoslibrary"]
    big = b"x" * 40_000
    folder_index = 0
    while made < wanted:
        folder_index += 1
        depth = rng.randint(1, 4)
        parts = [f"p{rng.randrange(40)}" for _ in range(depth - 1)] + [f"f{folder_index}"]
        if folder_index % 50 == 0:
            parts.insert(rng.randrange(len(parts) + 1), rng.choice(skipped))
        folder = os.path.join(root, *parts)
        os.makedirs(folder, exist_ok=True)
        made += 1
        for i in range(rng.randint(5, 60)):
            with open(os.path.join(folder, f"file{i}.dat"), "wb") as out:
                out.write(big if rng.randrange(100) == 0 else b"y" * rng.randrange(2000))
            made += 1
    print(f"about {made} entries under {root}", file=sys.stderr)


if __name__ == "__main__":
    main()

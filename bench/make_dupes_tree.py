#!/usr/bin/env python3
"""Builds the duplicate-finder benchmark tree (deterministic for a seed).

    bench/make_dupes_tree.py FOLDER [FILES] [SEED]

About FILES files (20 000 by default, ~2 GB) in ~200 folders: a third of them
in groups of 2 to 5 identical copies, same-size near-twins that differ in one
byte (inside or outside the sampled windows), a few 200 MB files (a copied
pair and a near-twin pair among them), hard links, and copies inside a hidden
folder and a node_modules folder, which the walk never enters.
"""
import os
import random
import sys

WINDOW = 65536


def main():
    root = sys.argv[1]
    total = int(sys.argv[2]) if len(sys.argv) > 2 else 20000
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 7)
    os.makedirs(root, exist_ok=True)
    folders = [os.path.join(root, f"d{i // 20:02d}", f"sub{i % 20:02d}") for i in range(200)]
    for f in folders:
        os.makedirs(f, exist_ok=True)
    count = 0

    def place(name, data):
        nonlocal count
        path = os.path.join(rng.choice(folders), name)
        with open(path, "wb") as out:
            out.write(data)
        count += 1
        return path

    def size():
        # Log-uniform between 1 KB and 400 KB: mostly small, some medium.
        return int(1000 * (400 ** rng.random()))

    def flipped(data, at):
        twin = bytearray(data)
        twin[at] ^= 0xFF
        return bytes(twin)

    # The big ones: a copied pair, a near-twin pair (differ between windows), one alone.
    big = 200_000_000
    data = rng.randbytes(big)
    place("big-a.bin", data)
    place("big-a copy.bin", data)
    place("big-twin-a.bin", data[: big // 4] + flipped(data[big // 4 : big // 4 + 1], 0) + data[big // 4 + 1 :])
    del data
    place("big-alone.bin", rng.randbytes(big))

    dup_target = total // 3
    dup_files = 0
    n = 0
    while count < total:
        n += 1
        data = rng.randbytes(size())
        if dup_files < dup_target and n % 2 == 0:
            copies = rng.randint(2, 5)
            for c in range(copies):
                place(f"dup{n}-{c}.dat", data)
            dup_files += copies
        elif n % 25 == 1 and len(data) > 2:
            # Near twins of one size: outside the windows when the file is
            # big enough to have three, else anywhere.
            at = len(data) // 4 if len(data) > 3 * WINDOW and len(data) // 4 >= WINDOW else rng.randrange(len(data))
            place(f"twin{n}-a.dat", data)
            place(f"twin{n}-b.dat", flipped(data, at))
        elif n % 97 == 3:
            first = place(f"linked{n}.dat", data)
            os.link(first, os.path.join(rng.choice(folders), f"linked{n}-other-name.dat"))
            count += 1
        else:
            place(f"file{n}.dat", data)

    # Copies the walk must never see.
    for hidden in (os.path.join(root, ".hidden"), os.path.join(root, "d00", "node_modules")):
        os.makedirs(hidden, exist_ok=True)
        data = rng.randbytes(300_000)
        for c in range(3):
            with open(os.path.join(hidden, f"skipped{c}.dat"), "wb") as out:
                out.write(data)
    print(f"{count} files under {root}", file=sys.stderr)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Prints the frequency ranks of the UTF-16 units below 256 (src/prefilter/char_rank.cpp).

The counts come from ASCII-heavy text found on a Debian machine: prose (the
licences in /usr/share/common-licenses and the copyright files in
/usr/share/doc) and source code (the Python standard library), each weighed
as half of the whole. A unit's rank is its place in the order of growing
frequency scaled to 0..255: 0 for units never seen, 255 for the most common.
Run: python3 tools/char_ranks/generate.py, and paste its rows into kRanks.
"""
import glob
import os


def counts(paths):
    total = [0] * 256
    for path in paths:
        try:
            with open(path, encoding="utf-8") as f:
                text = f.read()
        except (UnicodeDecodeError, OSError):
            continue
        for ch in text:
            c = ord(ch)
            if c < 256:
                total[c] += 1
    return total


def main():
    prose = glob.glob("/usr/share/common-licenses/*") + glob.glob("/usr/share/doc/*/copyright")
    code = glob.glob("/usr/lib/python3*/**/*.py", recursive=True)
    parts = [counts([p for p in prose if os.path.isfile(p)]), counts(code)]
    weights = [[c / max(1, sum(part)) for c in part] for part in parts]
    freq = [sum(w[c] for w in weights) for c in range(256)]
    order = sorted((c for c in range(256) if freq[c] > 0), key=lambda c: freq[c])
    rank = [0] * 256
    for place, c in enumerate(order):
        rank[c] = 1 + place * 254 // max(1, len(order) - 1)
    for row in range(0, 256, 16):
        print("    " + ", ".join("%3d" % r for r in rank[row:row + 16]) + ",")


main()

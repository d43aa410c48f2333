#!/usr/bin/env python3
"""Writes a door directory of N Game files for the benchmark: a fifth of them
finished, gaps in the numbers, a hall-of-fame text, an old Index file."""
import os
import sys

CRLF = "\r\n"


def main():
    directory, count = sys.argv[1], int(sys.argv[2])
    os.makedirs(directory, exist_ok=True)
    # Spread the games over the numbers 1..999 with gaps between them.
    numbers = sorted({1 + (i * 997) // count for i in range(count)}) if count < 999 else list(range(1, 1000))
    if count < 999:
        numbers = numbers[:count]
    items = ["Sysop", "Benchmark BBS", "DOOR.SYS", "C:\\BBS", "999", "BLT5.TXT", "BLT5.ANS"]
    items += ["door line %d" % i for i in range(1, 26)]
    with open(os.path.join(directory, "JUMPKING.CFG"), "wb") as f:
        f.write((CRLF.join(items) + CRLF).encode())
    for i, n in enumerate(numbers):
        status = 4 if i % 5 == 0 else (i % 3)
        two = "**" if i % 11 == 0 else "Player %d" % (n + 500)
        lines = ["Player %d" % n, two, "%d,1,2,3,%d" % (status, (n * 7) % 120),
                 "Last move by Player %d" % n, "A note, \"quoted\"", "NORMAL"]
        lines += [",".join(str((r + c) % 3) for c in range(8)) for r in range(8)]
        with open(os.path.join(directory, "JUMPKING.%03d" % n), "wb") as f:
            f.write((CRLF.join(lines) + CRLF).encode())
    with open(os.path.join(directory, "JUMPKING.SCR"), "wb") as f:
        f.write(("".join("\x1b[0;36m%3d. Player %d%s" % (r, r, CRLF) for r in range(1, 21)) + "\x1a").encode())
    with open(os.path.join(directory, "JUMPKING.NDX"), "wb") as f:
        f.write(b" 0 \r\n")


if __name__ == "__main__":
    main()

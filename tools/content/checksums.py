#!/usr/bin/env python3
"""The data folder's checksum list: a CRC-32 for each packaged file named, which the game checks
each read of that file against (for pictures whose format has no checksum of its own).

usage: checksums.py DATA_DIR OUT FILE...
"""
import os
import sys
import zlib


def main():
    data, out, files = sys.argv[1], sys.argv[2], sys.argv[3:]
    lines = ["# CRC-32 and path of each packaged JPEG picture and sound clip; the game refuses a read that differs."]
    for path in sorted(files):
        with open(path, "rb") as f:
            crc = zlib.crc32(f.read()) & 0xFFFFFFFF
        lines.append(f"{crc:08x} {os.path.relpath(path, data)}")
    tmp = out + ".part"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    os.replace(tmp, out)


if __name__ == "__main__":
    main()

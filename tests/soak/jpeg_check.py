"""Whether a file is a whole baseline or progressive JPEG, read from outside the game: every
segment's length fits, a frame header gives the size, each scan's data runs to a marker and the
file ends with its end-of-image marker and nothing after it. Used as a module (whole_jpeg) or
as `python3 jpeg_check.py FILE...` (prints each problem, exit 1 on any)."""
import sys


def whole_jpeg(data):
    """(True, "WxH") for a whole JPEG, else (False, why)."""
    if data[:2] != b"\xff\xd8":
        return False, "no start-of-image marker"
    i, size, n = 2, None, len(data)
    while True:
        if i + 2 > n:
            return False, f"cut short at byte {i}"
        if data[i] != 0xFF:
            return False, f"no marker at byte {i}"
        marker = data[i + 1]
        if marker == 0xFF:  # fill byte
            i += 1
            continue
        if marker == 0xD9:
            if size is None:
                return False, "no frame header"
            if i + 2 != n:
                return False, f"{n - i - 2} bytes after the end-of-image marker"
            return True, f"{size[0]}x{size[1]}"
        if 0xD0 <= marker <= 0xD7 or marker == 0x01:
            i += 2
            continue
        if i + 4 > n:
            return False, f"segment {marker:02x} cut short"
        length = int.from_bytes(data[i + 2:i + 4], "big")
        if length < 2 or i + 2 + length > n:
            return False, f"segment {marker:02x} runs past the end"
        if marker in (0xC0, 0xC1, 0xC2, 0xC3) and length >= 7:
            size = (int.from_bytes(data[i + 7:i + 9], "big"), int.from_bytes(data[i + 5:i + 7], "big"))
            if size[0] == 0 or size[1] == 0:
                return False, "a frame of no pixels"
        i += 2 + length
        if marker == 0xDA:  # scan data: up to the next marker that is not a stuffed byte or a restart
            while True:
                j = data.find(b"\xff", i)
                if j < 0 or j + 1 >= n:
                    return False, "scan data runs to the end of the file"
                nxt = data[j + 1]
                if nxt == 0x00 or 0xD0 <= nxt <= 0xD7:
                    i = j + 2
                    continue
                i = j
                break


if __name__ == "__main__":
    bad = 0
    for path in sys.argv[1:]:
        ok, why = whole_jpeg(open(path, "rb").read())
        if not ok:
            print(f"{path}: {why}")
            bad += 1
    sys.exit(1 if bad else 0)

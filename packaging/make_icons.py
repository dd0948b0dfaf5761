#!/usr/bin/env python3
"""The program's icon in the freedesktop hicolor sizes, drawn by the same generator as the
game's avatars (the first portrait), so the icon is the game's own art at every size.

  make_icons.py OUT_DIR APP_ID    writes OUT_DIR/hicolor/<n>x<n>/apps/APP_ID.png and
                                  OUT_DIR/hicolor/scalable/apps/APP_ID.svg
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tools", "content"))
import avatars  # noqa: E402
import pastel  # noqa: E402

SIZES = (16, 24, 32, 48, 64, 128, 256, 512)


def main():
    out, app_id = sys.argv[1], sys.argv[2]
    svg = avatars._avatar(0)
    work = os.path.join(out, "work")
    for n in SIZES:
        pastel.rasterise(svg, os.path.join(out, "hicolor", f"{n}x{n}", "apps", app_id + ".png"), n, n,
                         os.path.join(work, f"{n}.svg"))
    scalable = os.path.join(out, "hicolor", "scalable", "apps", app_id + ".svg")
    os.makedirs(os.path.dirname(scalable), exist_ok=True)
    with open(scalable + ".part", "w", encoding="utf-8") as f:
        f.write(svg)
    os.replace(scalable + ".part", scalable)
    return 0


if __name__ == "__main__":
    sys.exit(main())

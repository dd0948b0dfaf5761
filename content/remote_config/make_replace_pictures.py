#!/usr/bin/env python3
"""The pictures a replaced theme needs beside its background: its card on the draw screen
(ReplaceBg/RandomScreen/<id>.png, framed like the packaged cards) and its strip thumbnail
(ReplaceBg/Thumbnail/<id>.png), both cut from the replacement background.

usage: make_replace_pictures.py BACKGROUND.jpg ID OUT_DATA_DIR WORK_DIR
"""
import base64
import os
import subprocess
import sys

CARD = (280, 360)
THUMB = (270, 480)
W, H = 1080, 1920


def rrect(x, y, w, h, r):
    return (f"M{x + r},{y} H{x + w - r} A{r},{r} 0 0 1 {x + w},{y + r} V{y + h - r} "
            f"A{r},{r} 0 0 1 {x + w - r},{y + h} H{x + r} A{r},{r} 0 0 1 {x},{y + h - r} "
            f"V{y + r} A{r},{r} 0 0 1 {x + r},{y} Z")


def card_svg(href, tid):
    cw, ch = CARD
    sx = (cw - 16) / W
    return f'''<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="{cw}" height="{ch}">
<defs><clipPath id="c"><path d="{rrect(8, 8, cw - 16, ch - 16, 26)}"/></clipPath></defs>
<path d="{rrect(4, 4, cw - 8, ch - 8, 30)}" fill="#FFFFFF" stroke="#6821DF" stroke-width="3.5"/>
<g clip-path="url(#c)">
  <image xlink:href="{href}" x="8" y="{8 - 380 * sx:.2f}" width="{W * sx:.2f}" height="{H * sx:.2f}"/>
  <path d="{rrect(8, ch - 78, cw - 16, 70, 0)}" fill="#FFF6EC" opacity="0.92"/>
</g>
<path d="{rrect(8, 8, cw - 16, ch - 16, 26)}" fill="none" stroke="#6821DF" stroke-width="3.5"/>
<circle cx="{cw - 34}" cy="34" r="20" fill="#FF6FA5" stroke="#B01952" stroke-width="3.5"/>
<text x="{cw - 34}" y="42" font-family="Comfortaa" font-weight="bold" font-size="22" fill="#FFFFFF"
 text-anchor="middle">{tid}</text>
</svg>'''


def thumb_svg(href):
    tw, th = THUMB
    return f'''<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="{tw}" height="{th}">
<defs><clipPath id="c"><path d="{rrect(6, 6, tw - 12, th - 12, 24)}"/></clipPath></defs>
<g clip-path="url(#c)"><image xlink:href="{href}" x="6" y="6" width="{tw - 12}" height="{th - 12}"
 preserveAspectRatio="xMidYMid slice"/></g>
<path d="{rrect(6, 6, tw - 12, th - 12, 24)}" fill="none" stroke="#FFFFFF" stroke-width="8"/>
</svg>'''


def render(svg, size, out, work):
    os.makedirs(os.path.dirname(out), exist_ok=True)
    os.makedirs(work, exist_ok=True)
    src = os.path.join(work, os.path.basename(out) + ".svg")
    with open(src, "w", encoding="utf-8") as f:
        f.write(svg)
    tmp = out + ".part"
    subprocess.run(["rsvg-convert", "-w", str(size[0]), "-h", str(size[1]), "-f", "png", "-o", tmp, src], check=True)
    os.replace(tmp, out)


def main():
    background, tid, data, work = sys.argv[1:5]
    with open(background, "rb") as f:
        href = "data:image/jpeg;base64," + base64.b64encode(f.read()).decode("ascii")
    render(card_svg(href, tid), CARD, os.path.join(data, "ReplaceBg", "RandomScreen", f"{tid}.png"), work)
    render(thumb_svg(href), THUMB, os.path.join(data, "ReplaceBg", "Thumbnail", f"{tid}.png"), work)


if __name__ == "__main__":
    main()

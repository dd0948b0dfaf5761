"""The collection screen's backdrops and row decorations, light and dark: the page backgrounds
(1080 x 1920), the scalloped edge over the first row, the shelf each row of looks stands on, and
the soft bubble behind each look in dark mode.
"""
import os

import pastel as P
import scenery as S
from pastel import circle, heart, rrect, star
from render import Out

HERE = os.path.dirname(os.path.abspath(__file__))
DEPENDS = [os.path.join(HERE, "scenery.py")]
W, H = S.W, S.H
MODES = {
    "light": {"sky": [(0, "#FFE9F2"), (0.6, "#FFF6EC"), (1, "#EFE6FF")], "dots": [P.WHITE, P.BLUSH, P.BUTTER],
              "edge": P.BLUSH, "shelf": "#F3DCC8"},
    "dark": {"sky": [(0, "#2F2552"), (0.6, "#4B3A7A"), (1, "#6B4C8A")], "dots": [P.LILAC, P.BUTTER, P.WHITE],
             "edge": "#7D6AA8", "shelf": "#8F7BB8"},
}


def background(mode):
    m = MODES[mode]
    s = P.Svg(W, H)
    S.sky(s, m["sky"])
    rnd = P.Rand(31 if mode == "light" else 37)
    if mode == "dark":
        S.stars(s, rnd, 70, (0, 0, W, H), P.WHITE, 3, 10)
        s.shape(circle(900, 260, 80), "#FFF4CF", k=8)
    else:
        for _ in range(26):
            x, y = rnd.uniform(0, W), rnd.uniform(0, H)
            s.shape(heart(x, y, rnd.uniform(14, 30)), rnd.choice([P.BLUSH, P.LILAC, P.MINT]), line=2, opacity=0.7)
    P.bokeh(s, rnd, 24, (0, 0, W, H), 20, 80, m["dots"])
    return s.render()


def row_top(mode):
    """A scalloped valance across the top of the first row."""
    s = P.Svg(W, 40)
    d = "M0,0 H1080 V14 " + "".join(f"A30,22 0 0 1 {1080 - 60 * (i + 1)},14 " for i in range(18)) + "Z"
    s.shape(d, MODES[mode]["edge"], line=2.5, k=3)
    return s.render()


def shelf(mode):
    s = P.Svg(1000, 60)
    c = MODES[mode]["shelf"]
    s.shape(rrect(8, 16, 984, 30, 14), c, line=3, k=4)
    s.shine(30, 20, 260, 7, 0.5)
    return s.render()


def bubble():
    s = P.Svg(290, 290)
    S.glow(s, 145, 145, 145, P.LILAC, 0.7)
    s.path(circle(145, 145, 120), stroke=P.WHITE, sw=4, opacity=0.55)
    for x, y, r in ((60, 70, 10), (236, 96, 7), (222, 226, 9)):
        s.shape(star(x, y, r), P.BUTTER, line=1.5, shade=False)
    return s.render()


def items():
    it = {}
    for mode in MODES:
        it[f"bg_{mode}"] = [Out(f"Collection/bg_{mode}.jpg", W, H, svg=lambda m=mode: background(m))]
        it[f"row_top_{mode}"] = [Out(f"Collection/row_top_{mode}.png", W, 40, svg=lambda m=mode: row_top(m))]
        it[f"shelf_{mode}"] = [Out(f"Collection/shelf_{mode}.png", 1000, 60, svg=lambda m=mode: shelf(m))]
    it["bubble"] = [Out("Collection/bubble.png", 290, 290, svg=bubble)]
    return it

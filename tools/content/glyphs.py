"""Icon glyphs of the interface, each drawn into a 120 x 120 box in the house style.

A glyph is a function (svg, x, y, s) that draws at offset (x, y) with scale s (1.0 = 120 px).
The line weight is divided by the scale so that every icon keeps the canvas outline width.
"""
import math

import pastel as P
from pastel import circle, ellipse, heart, poly, rrect, star


def _g(svg, x, y, s, draw):
    sub = svg.sub()
    draw(sub, P.LINE / s)
    svg.group("".join(sub.body), transform=f"translate({x:.2f},{y:.2f}) scale({s:.4f})")


def coin(svg, x, y, s=1.0):
    def d(g, lw):
        g.shape(circle(60, 60, 50), P.GOLD, line=lw, k=8)
        g.shape(circle(60, 60, 33), P.lighter(P.GOLD, 0.35), line=lw * 0.8, shade=False)
        g.shape(star(60, 61, 20, inner=0.5, round_=0.2), P.GOLD, line=lw * 0.8, shade=False)
        g.shine(26, 30, 22, 9, 0.7)
    _g(svg, x, y, s, d)


def heart_icon(svg, x, y, s=1.0, color=P.ROSE):
    def d(g, lw):
        g.shape(heart(60, 62, 48), color, line=lw, k=8)
        g.shine(28, 32, 22, 11, 0.7)
    _g(svg, x, y, s, d)


def key(svg, x, y, s=1.0):
    def d(g, lw):
        shaft = (f"M52,52 L98,98 L90,106 L82,98 L76,104 L70,98 L76,92 L44,60 Z")
        g.shape(shaft, P.GOLD, line=lw, k=5)
        g.shape(circle(40, 40, 28), P.GOLD, line=lw, k=7)
        g.shape(circle(40, 40, 11), P.CREAM, line=lw * 0.8, shade=False)
        g.shine(20, 24, 16, 7, 0.7)
    _g(svg, x, y, s, d)


def star_icon(svg, x, y, s=1.0, color=P.GOLD, empty=False):
    def d(g, lw):
        path = star(60, 64, 54, inner=0.5, round_=0.16)
        if empty:
            g.shape(path, "#EDE6F2", line=lw, k=6, stroke=P.outline(P.GREY))
        else:
            g.shape(path, color, line=lw, k=7)
            g.shine(38, 38, 16, 8, 0.7)
    _g(svg, x, y, s, d)


def lock(svg, x, y, s=1.0):
    def d(g, lw):
        g.path("M34,56 V40 A26,26 0 0 1 86,40 V56", stroke=P.outline(P.GREY), sw=lw + 12)
        g.path("M34,56 V40 A26,26 0 0 1 86,40 V56", stroke="#D9D1E2", sw=12)
        g.shape(rrect(20, 52, 80, 60, 16), P.GOLD, line=lw, k=7)
        g.shape(circle(60, 76, 8), P.outline(P.GOLD), line=0, shade=False)
        g.path(rrect(56, 78, 8, 18, 4), fill=P.outline(P.GOLD))
        g.shine(30, 60, 22, 8, 0.6)
    _g(svg, x, y, s, d)


def tick(svg, x, y, s=1.0, color=P.TEAL, ring=True):
    def d(g, lw):
        if ring:
            g.shape(circle(60, 60, 52), P.MINT, line=lw, k=7, stroke=P.outline(color))
        g.path("M34,62 L52,80 L88,42", stroke=P.outline(color), sw=lw + 16)
        g.path("M34,62 L52,80 L88,42", stroke=color if ring else P.WHITE, sw=16)
    _g(svg, x, y, s, d)


def cross(svg, x, y, s=1.0, color=P.WHITE, edge=P.ROSE):
    def d(g, lw):
        for a, b in (("M38,38", "L82,82"), ("M82,38", "L38,82")):
            g.path(a + " " + b, stroke=P.outline(edge), sw=lw + 16)
        for a, b in (("M38,38", "L82,82"), ("M82,38", "L38,82")):
            g.path(a + " " + b, stroke=color, sw=16)
    _g(svg, x, y, s, d)


def arrow_left(svg, x, y, s=1.0, color=P.WHITE, edge=P.VIOLET):
    def d(g, lw):
        path = "M84,60 H40 M58,38 L36,60 L58,82"
        g.path(path, stroke=P.outline(edge), sw=lw + 16)
        g.path(path, stroke=color, sw=16)
    _g(svg, x, y, s, d)


def gear(svg, x, y, s=1.0):
    def d(g, lw):
        g.shape(star(60, 60, 52, inner=0.76, points=8, rot=0, round_=0.3), P.LILAC, line=lw, k=7,
                stroke=P.outline(P.VIOLET))
        g.shape(circle(60, 60, 17), P.CREAM, line=lw, shade=False, stroke=P.outline(P.VIOLET))
        g.shine(30, 28, 18, 7, 0.6)
    _g(svg, x, y, s, d)


def picture(svg, x, y, s=1.0):
    def d(g, lw):
        g.shape(rrect(12, 18, 96, 84, 16), P.BUTTER, line=lw, k=6)
        g.shape(rrect(24, 30, 72, 60, 9), P.SKY, line=lw * 0.8, shade=False)
        g.shape("M26,88 L50,58 L66,76 L76,66 L94,88 Z", P.MINT, line=lw * 0.8, shade=False,
                stroke=P.outline(P.TEAL))
        g.shape(circle(78, 46, 8), P.ROSE, line=lw * 0.8, shade=False)
    _g(svg, x, y, s, d)


def dress(svg, x, y, s=1.0):
    def d(g, lw):
        body = ("M46,16 Q60,26 74,16 L78,40 Q70,50 72,56 L100,102 Q60,114 20,102 L48,56 "
                "Q50,50 42,40 Z")
        g.shape(body, P.BLUSH, line=lw, k=7, stroke=P.outline(P.ROSE))
        g.path("M44,56 Q60,62 76,56", stroke=P.outline(P.ROSE), sw=lw)
        g.shape(heart(60, 80, 8), P.ROSE, line=0, shade=False)
    _g(svg, x, y, s, d)


def sofa(svg, x, y, s=1.0):
    def d(g, lw):
        g.shape(rrect(22, 28, 76, 48, 16), P.PEACH, line=lw, k=6)
        g.shape(rrect(12, 56, 96, 34, 14), P.PEACH, line=lw, k=6)
        g.shape(rrect(8, 48, 22, 44, 11), P.lighter(P.ROSE, 0.4), line=lw, k=5)
        g.shape(rrect(90, 48, 22, 44, 11), P.lighter(P.ROSE, 0.4), line=lw, k=5)
        g.path("M24,90 V102 M96,90 V102", stroke=P.outline(P.PEACH), sw=lw + 5)
    _g(svg, x, y, s, d)


def gift(svg, x, y, s=1.0):
    def d(g, lw):
        g.shape(rrect(18, 52, 84, 56, 12), P.BLUSH, line=lw, k=6, stroke=P.outline(P.ROSE))
        g.shape(rrect(12, 36, 96, 24, 10), P.ROSE, line=lw, k=5)
        g.shape(rrect(52, 36, 16, 72, 4), P.GOLD, line=lw * 0.8, shade=False)
        g.shape("M60,36 C44,12 22,22 36,34 Z", P.GOLD, line=lw * 0.8, shade=False)
        g.shape("M60,36 C76,12 98,22 84,34 Z", P.GOLD, line=lw * 0.8, shade=False)
    _g(svg, x, y, s, d)


def battle(svg, x, y, s=1.0):
    def d(g, lw):
        g.shape(heart(44, 64, 34), P.ROSE, line=lw, k=6)
        g.shape(heart(78, 56, 32), P.VIOLET, line=lw, k=6)
        g.shape(star(64, 30, 14, inner=0.45, round_=0.2), P.GOLD, line=lw * 0.8, shade=False)
    _g(svg, x, y, s, d)


def camera(svg, x, y, s=1.0):
    def d(g, lw):
        g.shape(rrect(38, 24, 40, 20, 8), P.SKY, line=lw, shade=False, stroke=P.outline(P.VIOLET))
        g.shape(rrect(12, 36, 96, 66, 18), P.SKY, line=lw, k=6, stroke=P.outline(P.VIOLET))
        g.shape(circle(60, 69, 24), P.LILAC, line=lw, shade=False, stroke=P.outline(P.VIOLET))
        g.shape(circle(60, 69, 12), P.VIOLET, line=0, shade=False)
        g.shine(52, 60, 8, 5, 0.8)
        g.shape(circle(92, 50, 5), P.ROSE, line=0, shade=False)
    _g(svg, x, y, s, d)


def die(svg, x, y, s=1.0):
    def d(g, lw):
        g.shape(rrect(16, 16, 88, 88, 22), P.CREAM, line=lw, k=7, stroke=P.outline(P.VIOLET))
        for cx, cy in ((38, 38), (82, 38), (60, 60), (38, 82), (82, 82)):
            g.path(circle(cx, cy, 8), fill=P.ROSE if (cx, cy) == (60, 60) else P.VIOLET)
    _g(svg, x, y, s, d)


def undo(svg, x, y, s=1.0, fill=P.MINT, edge=P.TEAL, mirror=False):
    """The turning-back arrow; mirrored, it points forward."""
    def d(g, lw):
        arc = "M34,50 H70 A24,24 0 0 1 70,98 H48"
        head = "M46,24 L18,50 L46,76 Z"
        if mirror:
            arc = "M86,50 H50 A24,24 0 0 0 50,98 H72"
            head = "M74,24 L102,50 L74,76 Z"
        g.path(arc, stroke=P.outline(edge), sw=lw + 16)
        g.path(arc, stroke=fill, sw=16)
        g.shape(head, fill, line=lw, shade=False, stroke=P.outline(edge))
    _g(svg, x, y, s, d)


def house(svg, x, y, s=1.0):
    def d(g, lw):
        g.shape(rrect(24, 54, 72, 52, 10), P.PEACH, line=lw, k=6)
        g.shape("M14,60 L60,18 L106,60 Q108,66 100,66 L20,66 Q12,66 14,60 Z", P.ROSE, line=lw, k=5)
        g.shape(rrect(50, 74, 20, 32, 8), P.LILAC, line=lw * 0.8, shade=False, stroke=P.outline(P.VIOLET))
        g.shape(heart(60, 46, 7), P.CREAM, line=0, shade=False)
    _g(svg, x, y, s, d)


def play_ad(svg, x, y, s=1.0):
    def d(g, lw):
        g.shape(rrect(10, 22, 100, 76, 20), P.VIOLET, line=lw, k=6)
        g.shape(star(50, 60, 24, inner=0.5, points=3, rot=0, round_=0.2), P.WHITE, line=0, shade=False)
        g.text(84, 68, "AD", 22, fill=P.WHITE)
        g.shine(22, 30, 30, 7, 0.45)
    _g(svg, x, y, s, d)


def speaker(svg, x, y, s=1.0, on=True):
    def d(g, lw):
        base = P.TEAL if on else P.GREY
        g.shape("M18,46 H38 L62,24 Q68,22 68,30 V90 Q68,98 62,96 L38,74 H18 Q12,74 12,68 V52 Q12,46 18,46 Z",
                P.MINT if on else "#E6E0EA", line=lw, k=5, stroke=P.outline(base))
        if on:
            g.path("M80,44 Q90,60 80,76", stroke=P.outline(base), sw=lw + 6)
            g.path("M92,34 Q108,60 92,86", stroke=P.outline(base), sw=lw + 6)
        else:
            g.path("M80,44 L104,76 M104,44 L80,76", stroke=P.outline(P.ROSE), sw=lw + 8)
    _g(svg, x, y, s, d)


def note(svg, x, y, s=1.0, on=True):
    def d(g, lw):
        base = P.VIOLET if on else P.GREY
        fill = P.LILAC if on else "#E6E0EA"
        g.shape("M46,30 L96,18 V36 L46,48 Z", fill, line=lw, shade=False, stroke=P.outline(base))
        g.path("M46,36 V86 M96,24 V76", stroke=P.outline(base), sw=lw + 5)
        g.shape(ellipse(36, 88, 16, 12), fill, line=lw, k=4, stroke=P.outline(base))
        g.shape(ellipse(86, 78, 16, 12), fill, line=lw, k=4, stroke=P.outline(base))
        if not on:
            g.path("M20,20 L104,104", stroke=P.outline(P.ROSE), sw=lw + 8)
    _g(svg, x, y, s, d)


def sun(svg, x, y, s=1.0):
    def d(g, lw):
        for i in range(8):
            a = math.radians(i * 45)
            g.path(f"M{60 + 34 * math.cos(a):.1f},{60 + 34 * math.sin(a):.1f} L{60 + 50 * math.cos(a):.1f},{60 + 50 * math.sin(a):.1f}",
                   stroke=P.outline(P.GOLD), sw=lw + 6)
        g.shape(circle(60, 60, 27), P.GOLD, line=lw, k=5)
    _g(svg, x, y, s, d)


def moon(svg, x, y, s=1.0):
    def d(g, lw):
        g.shape("M74,14 A48,48 0 1 0 106,78 A38,38 0 1 1 74,14 Z", P.LILAC, line=lw, k=5,
                stroke=P.outline(P.VIOLET))
        g.shape(star(84, 40, 9, inner=0.45, round_=0.2), P.BUTTER, line=0, shade=False)
    _g(svg, x, y, s, d)


def hair_arrow(svg, x, y, s=1.0, up=True):
    """Hair layer marker: a little head with a fringe and an arrow up (front layer) or down
    (back layer)."""
    def d(g, lw):
        g.shape("M20,100 Q14,40 52,26 Q90,14 98,60 Q102,86 96,104 Z", "#C98FB0", line=lw, k=5)
        g.shape(circle(58, 66, 30), P.PEACH, line=lw, k=4)
        g.shape("M26,64 Q30,30 60,30 Q90,30 92,62 Q76,46 60,54 Q44,44 26,64 Z", "#C98FB0", line=lw, k=3)
        g.path(ellipse(48, 74, 3.5, 5), fill=P.PLUM)
        g.path(ellipse(68, 74, 3.5, 5), fill=P.PLUM)
        a = "M104,62 V20 M90,34 L104,20 L118,34" if up else "M104,22 V64 M90,50 L104,64 L118,50"
        g.path(a, stroke=P.outline(P.VIOLET), sw=lw + 10)
        g.path(a, stroke=P.WHITE, sw=10)
    _g(svg, x, y, s, d)


def thumbs_heart(svg, x, y, s=1.0):
    """The hint "like" mark: a heart in a speech bubble."""
    def d(g, lw):
        g.shape("M20,20 H100 Q108,20 108,28 V78 Q108,86 100,86 H56 L36,104 L40,86 H20 Q12,86 12,78 V28 Q12,20 20,20 Z",
                P.WHITE, line=lw, k=5, stroke=P.outline(P.ROSE))
        g.shape(heart(60, 54, 20), P.ROSE, line=0, shade=False)
    _g(svg, x, y, s, d)


def question(svg, x, y, s=1.0):
    def d(g, lw):
        q = "M40,44 A20,20 0 1 1 70,60 Q60,66 60,76"
        g.path(q, stroke=P.outline(P.VIOLET), sw=lw + 16)
        g.path(q, stroke=P.WHITE, sw=16)
        g.path(circle(60, 98, 9), fill=P.WHITE, stroke=P.outline(P.VIOLET), sw=lw)
    _g(svg, x, y, s, d)


def clock(svg, x, y, s=1.0):
    def d(g, lw):
        g.shape(circle(60, 62, 46), P.SKY, line=lw, k=6, stroke=P.outline(P.VIOLET))
        g.shape(circle(60, 62, 34), P.CREAM, line=lw * 0.7, shade=False, stroke=P.outline(P.VIOLET))
        g.path("M60,62 V40 M60,62 L76,70", stroke=P.PLUM, sw=lw + 2)
    _g(svg, x, y, s, d)


def smile(svg, x, y, s=1.0):
    def d(g, lw):
        g.shape(circle(60, 60, 50), P.BUTTER, line=lw, k=7, stroke=P.outline(P.GOLD))
        g.path(ellipse(44, 52, 6, 9), fill=P.PLUM)
        g.path(ellipse(76, 52, 6, 9), fill=P.PLUM)
        g.path("M40,72 Q60,92 80,72", stroke=P.PLUM, sw=lw + 1.5)
        g.path(ellipse(34, 72, 8, 5), fill=P.ROSE, opacity=0.5)
        g.path(ellipse(86, 72, 8, 5), fill=P.ROSE, opacity=0.5)
    _g(svg, x, y, s, d)


def heart_eyes(svg, x, y, s=1.0):
    def d(g, lw):
        g.shape(circle(60, 60, 50), P.BUTTER, line=lw, k=7, stroke=P.outline(P.GOLD))
        g.path(heart(42, 50, 11), fill=P.ROSE)
        g.path(heart(78, 50, 11), fill=P.ROSE)
        g.shape("M38,70 Q60,98 82,70 Z", P.PLUM, line=0, shade=False)
    _g(svg, x, y, s, d)


def clap(svg, x, y, s=1.0):
    def d(g, lw):
        g.shape(rrect(30, 30, 38, 70, 19), P.PEACH, line=lw, k=5, stroke=P.outline(P.ROSE))
        g.shape(rrect(54, 26, 38, 70, 19), P.PEACH, line=lw, k=5, stroke=P.outline(P.ROSE))
        g.path("M28,22 L20,10 M46,16 L46,4 M64,20 L72,8", stroke=P.GOLD, sw=lw + 2)
    _g(svg, x, y, s, d)


GLYPHS = {
    "settings": gear, "gallery": picture, "collection": dress, "rooms": sofa, "daily": gift,
    "battle": battle, "camera": camera, "shuffle": die, "undo": undo, "tick": tick, "home": house,
    "play_ad": play_ad, "heart": heart_icon, "coin": coin, "key": key, "lock": lock,
    "question": question, "clock": clock,
}

"""The interface kit: buttons, panels, tabs, item cells and badges, counters, sliders, switches,
icons, banners, the VS emblem, the loading screen and the small reward pictures.

Everything lands under UI/ in the data folder; pictures that stretch are nine-sliced and their
borders (in pixels: left, top, right, bottom) are written to UI/slices.json. Sizes are at the
1080 x 1920 canvas scale. docs/art-direction.md lists every name.
"""
import json
import math
import os

import glyphs as G
import tool_glyphs as TG
import pastel as P
from pastel import circle, ellipse, heart, poly, rrect, star
from render import Out

HERE = os.path.dirname(os.path.abspath(__file__))
DEPENDS = [os.path.join(HERE, "glyphs.py"), os.path.join(HERE, "tool_glyphs.py"), os.path.join(HERE, "scenery.py")]
L = P.LINE

SLICES = {}   # file -> [left, top, right, bottom]


def doc(w, h):
    return P.Svg(w, h)


def pic(rel, w, h, draw, slice_=None):
    """One picture of the kit; draw(svg, w, h) paints it."""
    if slice_:
        SLICES[rel] = list(slice_)

    def svg():
        s = doc(w, h)
        draw(s, w, h)
        return s.render()
    return Out("UI/" + rel, w, h, svg=svg)


# ------------------------------------------------------------------ buttons and frames

def pill(s, x, y, w, h, fill, depth=10):
    """A raised pill button: a darker base under the face, a shine on the face."""
    r = h / 2
    s.shape(rrect(x, y + depth, w, h - depth, (h - depth) / 2), P.darker(fill, 0.22), shade=False)
    s.shape(rrect(x, y, w, h - depth, (h - depth) / 2), fill, k=6)
    s.shine(x + r * 0.6, y + 10, w * 0.35, 12, 0.5)


def button(fill):
    return lambda s, w, h: pill(s, 4, 4, w - 8, h - 8, fill)


def round_button(fill):
    def d(s, w, h):
        s.shape(circle(w / 2, h / 2 + 5, w / 2 - 6), P.darker(fill, 0.22), shade=False)
        s.shape(circle(w / 2, h / 2 - 2, w / 2 - 8), fill, k=7)
        s.shine(w * 0.28, h * 0.2, w * 0.24, 10, 0.55)
    return d


def panel(fill=P.CREAM, edge=None, r=48, inset=None):
    def d(s, w, h):
        s.shape(rrect(4, 10, w - 8, h - 14, r), P.darker(fill, 0.16), shade=False, stroke=edge)
        s.shape(rrect(4, 4, w - 8, h - 14, r), fill, k=8, stroke=edge)
        if inset:
            s.path(rrect(22, 22, w - 44, h - 50, r - 18), stroke=inset, sw=4, opacity=0.8,
                   extra='stroke-dasharray="2 14"')
    return d


def popup(s, w, h):
    s.shape(rrect(6, 20, w - 12, h - 26, 60), P.darker(P.BLUSH, 0.2), shade=False)
    s.shape(rrect(6, 6, w - 12, h - 26, 60), P.CREAM, k=8, stroke=P.outline(P.ROSE))
    s.shape(rrect(6, 6, w - 12, 130, 60), P.BLUSH, shade=False, stroke=P.outline(P.ROSE))
    s.add(f'<rect x="8" y="90" width="{w - 16}" height="46" fill="{P.BLUSH}"/>')
    s.path(f"M8,136 H{w - 8}", stroke=P.outline(P.ROSE), sw=L)
    for x in (60, w - 60):
        s.shape(heart(x, 70, 16), P.ROSE, line=2.5, k=3)


def ribbon(fill, text=None, size=64):
    def d(s, w, h):
        ty, th = 20, h - 60
        for sx in (0, 1):
            x = 4 if sx == 0 else w - 124
            tail = (f"M{x + (0 if sx == 0 else 120)},{ty + 40} h{120 if sx == 0 else -120} v{th} "
                    f"h{-120 if sx == 0 else 120} l{30 if sx == 0 else -30},{-th / 2} Z")
            s.shape(tail, P.darker(fill, 0.2), k=5)
        s.shape(rrect(70, ty, w - 140, th, 26), fill, k=8)
        s.shine(110, ty + 14, (w - 220) * 0.5, 12, 0.5)
        if text:
            s.text(w / 2, ty + th / 2 + size * 0.36, text, size, fill=P.WHITE, stroke=P.outline(fill), sw=10,
                   spacing=2)
    return d


def tab(selected):
    def d(s, w, h):
        fill = P.WHITE if selected else P.LILAC
        edge = P.outline(P.ROSE if selected else P.VIOLET)
        s.shape(f"M4,{h} V30 Q4,4 30,4 H{w - 30} Q{w - 4},4 {w - 4},30 V{h} Z", fill, k=6, stroke=edge)
        if selected:
            s.add(f'<rect x="16" y="14" width="{w - 32}" height="12" rx="6" fill="{P.ROSE}"/>')
            P.sparkle(s, w - 26, 34, 12, P.GOLD)
    return d


def cell(kind):
    def d(s, w, h):
        if kind == "plain":
            s.shape(rrect(6, 10, w - 12, h - 14, 32), "#EDE3F3", shade=False)
            s.shape(rrect(6, 6, w - 12, h - 16, 32), P.WHITE, k=5, stroke=P.outline(P.LILAC))
        elif kind == "worn":
            s.path(rrect(6, 6, w - 12, h - 12, 34), stroke=P.outline(P.ROSE), sw=16)
            s.path(rrect(6, 6, w - 12, h - 12, 34), stroke=P.ROSE, sw=10)
            s.path(rrect(18, 18, w - 36, h - 36, 24), stroke=P.WHITE, sw=3, opacity=0.8)
        elif kind == "locked":
            s.shape(rrect(6, 6, w - 12, h - 16, 32), "#E6E0EA", k=5, stroke=P.outline(P.GREY))
    return d


def badge(draw_glyph, ring=None):
    def d(s, w, h):
        if ring:
            s.shape(circle(w / 2, h / 2, w / 2 - 4), ring, k=4)
        draw_glyph(s, w * 0.12, h * 0.12, (w * 0.76) / 120)
    return d


def badge_new(s, w, h):
    s.shape(rrect(4, 4, w - 8, h - 8, (h - 8) / 2), P.ROSE, k=4)
    s.text(w / 2, h / 2 + 12, "NEW", 34, fill=P.WHITE, stroke=P.outline(P.ROSE), sw=5)


def badge_price(s, w, h):
    s.shape(rrect(4, 4, w - 8, h - 8, (h - 8) / 2), "#FFFFFF", k=4, stroke=P.outline(P.GOLD))
    G.coin(s, 8, 6, (h - 12) / 120)


def counter(glyph, fill):
    def d(s, w, h):
        s.shape(rrect(h / 2, 12, w - h / 2 - 6, h - 24, (h - 24) / 2), "#5B3A63", shade=False, opacity=0.35,
                stroke="#5B3A63")
        s.path(rrect(h / 2, 12, w - h / 2 - 6, h - 24, (h - 24) / 2), stroke=P.WHITE, sw=4, opacity=0.9)
        glyph(s, 0, 0, h / 120)
        # The plus button at the right end.
        cx = w - h / 2 + 2
        s.shape(circle(cx, h / 2, h / 2 - 18), fill, k=3)
        s.path(f"M{cx - 12},{h / 2} H{cx + 12} M{cx},{h / 2 - 12} V{h / 2 + 12}", stroke=P.WHITE, sw=7)
    return d


def slider_track(s, w, h):
    s.shape(rrect(4, 4, w - 8, h - 8, (h - 8) / 2), "#EDE3F3", shade=False, stroke=P.outline(P.LILAC))
    s.add(f'<path d="{rrect(10, 8, w - 20, (h - 8) / 3, (h - 8) / 6)}" fill="#D9CCE6"/>')


def slider_fill(color):
    def d(s, w, h):
        s.shape(rrect(4, 4, w - 8, h - 8, (h - 8) / 2), color, k=4)
        s.shine(14, 9, w * 0.4, (h - 8) / 4, 0.6)
    return d


def slider_knob(s, w, h):
    G.heart_icon(s, 0, 2, w / 120)


def switch_track(fill, art=None):
    def d(s, w, h):
        s.shape(rrect(4, 4, w - 8, h - 8, (h - 8) / 2), fill, k=5)
        if art == "day":
            for x, y, r in ((w * 0.62, h * 0.42, 14), (w * 0.72, h * 0.52, 18), (w * 0.82, h * 0.45, 13)):
                s.path(circle(x, y, r), fill=P.WHITE)
        elif art == "night":
            for x, y, r in ((w * 0.2, h * 0.3, 6), (w * 0.32, h * 0.62, 4), (w * 0.42, h * 0.35, 5)):
                P.sparkle(s, x, y, r * 2, P.BUTTER)
    return d


def switch_knob(glyph=None, fill=P.WHITE):
    def d(s, w, h):
        s.shape(circle(w / 2, h / 2 + 3, w / 2 - 6), P.darker(fill, 0.15), shade=False)
        s.shape(circle(w / 2, h / 2, w / 2 - 6), fill, k=4)
        if glyph:
            glyph(s, w * 0.16, h * 0.16, (w * 0.68) / 120)
    return d


def icon(glyph, **kw):
    return lambda s, w, h: glyph(s, 0, 0, w / 120, **kw)


def hand(s, w, h):
    sc = w / 160
    sub = s.sub()
    sub.shape("M66,20 Q66,6 80,6 Q94,6 94,20 V86 L94,60 Q94,48 106,48 Q118,48 118,62 V82 Q118,70 130,70 "
              "Q142,70 142,84 V110 Q142,100 152,100 Q160,100 158,116 L154,160 Q150,196 118,206 H86 Q60,206 46,184 "
              "L14,128 Q8,114 22,108 Q34,104 44,116 L66,140 Z", P.WHITE, line=L / sc, k=6, stroke=P.outline(P.VIOLET))
    sub.path("M94,86 V100 M118,82 V100 M142,108 V118", stroke=P.outline(P.VIOLET), sw=L / sc)
    sub.shape(rrect(70, 196, 70, 30, 10), P.ROSE, line=L / sc, k=3)
    s.group("".join(sub.body), transform=f"scale({sc:.4f})")


def transition(s, w, h):
    """A tall strip that slides across the screen: a wavy leading edge, hearts and stars on pink."""
    edge = f"M120,0 "
    n = 12
    for i in range(n):
        y0 = i * h / n
        edge += f"Q{40 if i % 2 == 0 else 120},{y0 + h / n / 2:.1f} {80},{y0 + h / n:.1f} "
    body = f"M{w},0 H120 " + edge[edge.index(' ') + 1:] + f"L{w},{h} Z"
    g = s.linear([(0, P.BLUSH), (1, P.LILAC)], x2=1, y2=1)
    s.add(f'<path d="{body}" fill="{g}" stroke="{P.outline(P.ROSE)}" stroke-width="{L}"/>')
    rnd = P.Rand(5)
    for i in range(40):
        x, y = rnd.uniform(200, w - 60), rnd.uniform(40, h - 40)
        if i % 2:
            s.path(heart(x, y, rnd.uniform(18, 34)), fill=P.WHITE, opacity=0.55)
        else:
            P.sparkle(s, x, y, rnd.uniform(14, 26), P.WHITE, 0.7)


def logo(s, w, h, y=None):
    y = y if y is not None else h * 0.62
    s.text(w / 2 + 6, y + 8, "Pastelia", 150, fill=P.darker(P.ROSE, 0.3), font="Comfortaa", spacing=2)
    s.text(w / 2, y, "Pastelia", 150, fill=P.ROSE, stroke=P.WHITE, sw=14, spacing=2)
    s.shape(heart(w / 2 + 300, y - 110, 34), P.GOLD, k=4)
    P.sparkle(s, w / 2 - 320, y - 120, 30, P.GOLD)


def loading(s, w, h):
    import scenery as S
    S.sky(s, [(0, "#FFD6E0"), (0.5, "#E4D4FF"), (1, "#CDE8FF")])
    P.bokeh(s, P.Rand(9), 40, (0, 0, w, h), 30, 110, [P.WHITE, P.BUTTER, P.BLUSH])
    S.stars(s, P.Rand(10), 50, (0, 0, w, h), P.WHITE, 5, 16)
    S.glow(s, w / 2, 760, 420, P.WHITE, 0.8)
    # A hanger with a little dress: the game's emblem above the name.
    s.path("M540,470 q0,-40 30,-40 q30,0 30,30 q0,22 -30,34 L540,520", stroke=P.outline(P.GREY), sw=12)
    s.shape("M380,600 L540,520 L700,600 Q710,612 696,612 H384 Q370,612 380,600 Z", "#F3EEF7", k=4,
            stroke=P.outline(P.GREY))
    s.shape("M470,600 Q540,640 610,600 L630,690 Q600,720 610,740 L700,960 Q540,1010 380,960 L470,740 "
            "Q480,720 450,690 Z", P.BLUSH, k=10, stroke=P.outline(P.ROSE))
    s.shape(heart(540, 800, 30), P.ROSE, k=4)
    logo(s, w, h, y=1200)
    s.text(w / 2, 1300, "dress up • shine • win", 44, fill=P.PLUM, font="Quicksand", weight="bold")


def vs_emblem(s, w, h):
    cx, cy = w / 2, h / 2
    s.shape(star(cx, cy, w / 2 - 8, inner=0.78, points=14, rot=-90, round_=0.25), P.GOLD, k=8)
    s.shape(circle(cx, cy, w * 0.34), P.VIOLET, k=8)
    S_letter(s, cx, cy, w)


def S_letter(s, cx, cy, w):
    s.text(cx - w * 0.12, cy + w * 0.12, "V", w * 0.36, fill=P.ROSE, stroke=P.WHITE, sw=12)
    s.text(cx + w * 0.13, cy + w * 0.16, "S", w * 0.36, fill=P.SKY, stroke=P.WHITE, sw=12)


def letter(ch, fill):
    def d(s, w, h):
        s.text(w / 2 + 6, h * 0.8 + 8, ch, h * 0.9, fill=P.darker(fill, 0.35))
        s.text(w / 2, h * 0.8, ch, h * 0.9, fill=fill, stroke=P.WHITE, sw=14)
    return d


def caption(text, fill, size=70):
    def d(s, w, h):
        s.text(w / 2 + 5, h / 2 + size * 0.36 + 6, text, size, fill=P.darker(fill, 0.35), spacing=3)
        s.text(w / 2, h / 2 + size * 0.36, text, size, fill=fill, stroke=P.WHITE, sw=12, spacing=3)
        P.sparkle(s, 30, h / 2 - 10, 18, P.GOLD)
        P.sparkle(s, w - 30, h / 2 + 8, 14, P.GOLD)
    return d


def camera_corner(rot):
    def d(s, w, h):
        sub = s.sub()
        path = "M14,120 V40 Q14,14 40,14 H120"
        sub.path(path, stroke=P.outline(P.WHITE), sw=26)
        sub.path(path, stroke=P.WHITE, sw=18)
        s.group("".join(sub.body), transform=f"rotate({rot} {w / 2} {h / 2})")
    return d


def gift_box(s, w, h):
    s.shape(rrect(20, 30, w - 40, h - 40, 22), P.BLUSH, k=10, stroke=P.outline(P.ROSE))
    s.shape(rrect(w / 2 - 22, 30, 44, h - 40, 6), P.GOLD, k=5)
    s.shape(heart(w * 0.28, h * 0.55, 16), P.WHITE, line=0, shade=False, opacity=0.7)


def gift_lid(s, w, h):
    s.shape(f"M{w / 2},{h * 0.52} C{w * 0.3},{h * 0.02} {w * 0.06},{h * 0.3} {w * 0.34},{h * 0.5} Z", P.GOLD, k=5)
    s.shape(f"M{w / 2},{h * 0.52} C{w * 0.7},{h * 0.02} {w * 0.94},{h * 0.3} {w * 0.66},{h * 0.5} Z", P.GOLD, k=5)
    s.shape(rrect(6, h * 0.48, w - 12, h * 0.48, 18), P.ROSE, k=7)
    s.shape(rrect(w / 2 - 22, h * 0.48, 44, h * 0.48, 6), P.GOLD, k=4)
    s.shape(circle(w / 2, h * 0.5, 16), P.GOLD, k=3)


def card_highlight(s, w, h):
    for sw_, a in ((34, 0.25), (22, 0.45), (10, 1.0)):
        s.path(rrect(14, 14, w - 28, h - 28, 34), stroke=P.GOLD, sw=sw_, opacity=a)
    s.path(rrect(14, 14, w - 28, h - 28, 34), stroke=P.WHITE, sw=3)
    for x, y in ((20, 20), (w - 20, 20), (20, h - 20), (w - 20, h - 20)):
        P.sparkle(s, x, y, 22, P.WHITE)


def avatar_frame(s, w, h):
    s.path(circle(w / 2, h / 2, w / 2 - 14), stroke=P.outline(P.ROSE), sw=22)
    s.path(circle(w / 2, h / 2, w / 2 - 14), stroke=P.WHITE, sw=14)
    s.shape(heart(w * 0.82, h * 0.18, 22), P.ROSE, k=3)


def avatar_question(s, w, h):
    s.shape(circle(w / 2, h / 2, w / 2 - 8), P.LILAC, k=10, stroke=P.outline(P.VIOLET))
    G.question(s, w * 0.2, h * 0.2, (w * 0.6) / 120)


def pk_banner(fill, flip):
    """A slanted banner of the battle intro with a band of light stripes across it."""
    def d(s, w, h):
        a, b = (h * 0.28, h * 0.02) if not flip else (h * 0.02, h * 0.28)
        s.shape(f"M0,{a + 18} L{w},{b + 18} L{w},{b + h * 0.7} L0,{a + h * 0.7} Z", P.darker(fill, 0.25), shade=False)
        s.shape(f"M0,{a} L{w},{b} L{w},{b + h * 0.68} L0,{a + h * 0.68} Z", fill, k=10)
        for i in range(9):
            x = w * (0.04 + i * 0.12)
            t0 = a + (b - a) * x / w
            s.shape(f"M{x},{t0 + 8} l46,0 l-60,{h * 0.64} l-46,0 Z", P.WHITE, line=0, shade=False, opacity=0.16)
        s.path(f"M0,{a + 26} L{w},{b + 26}", stroke=P.WHITE, sw=8, opacity=0.55)
        s.path(f"M0,{a + h * 0.68 - 22} L{w},{b + h * 0.68 - 22}", stroke=P.WHITE, sw=5, opacity=0.4)
    return d


def pk_light(s, w, h):
    import scenery as S
    S.rays(s, w / 2, h / 2, 14, w / 2, P.BUTTER, a=0.55, width=0.09)
    S.glow(s, w / 2, h / 2, w * 0.42, P.WHITE, 0.75)


def vs_backdrop(s, w, h):
    import scenery as S
    S.glow(s, w / 2, h / 2, h * 0.5, P.GOLD, 0.7)
    s.shape(star(w / 2, h / 2, h * 0.42, inner=0.72, points=16, rot=-90, round_=0.2), P.BUTTER, k=6,
            stroke=P.outline(P.GOLD))


def row(fill, edge):
    def d(s, w, h):
        s.shape(rrect(4, 8, w - 8, h - 12, 30), P.darker(fill, 0.15), shade=False, stroke=P.outline(edge))
        s.shape(rrect(4, 4, w - 8, h - 12, 30), fill, k=5, stroke=P.outline(edge))
    return d


def sparkle_pic(s, w, h):
    import scenery as S
    S.glow(s, w / 2, h / 2, w / 2, P.WHITE, 0.8)
    P.sparkle(s, w / 2, h / 2, w * 0.42, P.WHITE, 1.0)


def big_star(empty=False):
    return lambda s, w, h: G.star_icon(s, 0, 0, w / 120, empty=empty)


def close_glyph(s, x, y, sc):
    G.cross(s, x, y, sc)


def back_glyph(s, x, y, sc):
    G.arrow_left(s, x, y, sc)


def icon_on_round(fill, glyph):
    def d(s, w, h):
        round_button(fill)(s, w, h)
        glyph(s, w * 0.18, h * 0.14, (w * 0.64) / 120)
    return d


def items():
    SLICES.clear()
    it = {}
    it["buttons"] = [
        pic("button_primary.png", 360, 130, button(P.ROSE), (60, 20, 60, 30)),
        pic("button_secondary.png", 360, 130, button(P.LILAC), (60, 20, 60, 30)),
        pic("button_confirm.png", 360, 130, button(P.TEAL), (60, 20, 60, 30)),
        pic("button_reward.png", 360, 130, button(P.GOLD), (60, 20, 60, 30)),
        pic("button_disabled.png", 360, 130, button(P.GREY), (60, 20, 60, 30)),
        pic("button_round_rose.png", 150, 150, round_button(P.ROSE)),
        pic("button_round_violet.png", 150, 150, round_button(P.VIOLET)),
        pic("button_round_teal.png", 150, 150, round_button(P.TEAL)),
        pic("button_round_white.png", 150, 150, round_button(P.WHITE)),
        pic("button_close.png", 110, 110, icon_on_round(P.ROSE, close_glyph)),
        pic("button_back.png", 110, 110, icon_on_round(P.VIOLET, back_glyph)),
    ]
    it["frames"] = [
        pic("panel.png", 240, 240, panel(), (64, 64, 64, 70)),
        pic("panel_lilac.png", 240, 240, panel(P.LILAC, inset=P.WHITE), (64, 64, 64, 70)),
        pic("popup_frame.png", 400, 400, popup, (90, 160, 90, 90)),
        pic("popup_title.png", 640, 180, ribbon(P.ROSE), (140, 40, 140, 50)),
        pic("tab.png", 200, 120, tab(False), (40, 40, 40, 10)),
        pic("tab_selected.png", 200, 120, tab(True), (40, 40, 40, 10)),
        pic("row_mine.png", 300, 120, row(P.BUTTER, P.GOLD), (40, 40, 40, 40)),
        pic("row_other.png", 300, 120, row(P.WHITE, P.LILAC), (40, 40, 40, 40)),
        pic("name_plate.png", 300, 90, row(P.VIOLET, P.VIOLET), (40, 30, 40, 30)),
        pic("card_highlight.png", 300, 380, card_highlight, (50, 50, 50, 50)),
    ]
    it["cells"] = [
        pic("cell.png", 200, 200, cell("plain"), (44, 44, 44, 48)),
        pic("cell_worn.png", 200, 200, cell("worn"), (44, 44, 44, 44)),
        pic("cell_locked.png", 200, 200, cell("locked"), (44, 44, 44, 48)),
        pic("badge_worn.png", 64, 64, badge(lambda s, x, y, sc: G.tick(s, x, y, sc, color=P.TEAL), ring=None)),
        pic("badge_ad.png", 72, 72, badge(G.play_ad)),
        pic("badge_coin.png", 64, 64, badge(G.coin)),
        pic("badge_price.png", 150, 56, badge_price, (58, 20, 28, 20)),
        pic("badge_new.png", 110, 52, badge_new),
        pic("badge_like.png", 64, 64, badge(G.thumbs_heart)),
        pic("badge_hair_up.png", 64, 64, badge(lambda s, x, y, sc: G.hair_arrow(s, x, y, sc, up=True), ring=P.WHITE)),
        pic("badge_hair_down.png", 64, 64, badge(lambda s, x, y, sc: G.hair_arrow(s, x, y, sc, up=False), ring=P.WHITE)),
        pic("badge_lock.png", 64, 64, badge(G.lock)),
        pic("badge_dot.png", 36, 36, lambda s, w, h: s.shape(circle(w / 2, h / 2, w / 2 - 4), P.ROSE, k=3)),
    ]
    it["counters"] = [
        pic("counter_heart.png", 300, 96, counter(G.heart_icon, P.ROSE), (100, 30, 84, 30)),
        pic("counter_coin.png", 300, 96, counter(G.coin, P.TEAL), (100, 30, 84, 30)),
        pic("counter_key.png", 300, 96, counter(G.key, P.VIOLET), (100, 30, 84, 30)),
        pic("slider_track.png", 120, 44, slider_track, (22, 20, 22, 20)),
        pic("slider_fill_rose.png", 120, 44, slider_fill(P.ROSE), (22, 20, 22, 20)),
        pic("slider_fill_gold.png", 120, 44, slider_fill(P.GOLD), (22, 20, 22, 20)),
        pic("slider_knob.png", 84, 84, slider_knob),
    ]
    it["switches"] = [
        pic("switch_on.png", 150, 80, switch_track(P.TEAL)),
        pic("switch_off.png", 150, 80, switch_track(P.GREY)),
        pic("switch_knob.png", 76, 76, switch_knob()),
        pic("switch_light.png", 150, 80, switch_track("#9ED8FF", "day")),
        pic("switch_dark.png", 150, 80, switch_track("#5B4A8C", "night")),
        pic("switch_knob_sun.png", 76, 76, switch_knob(G.sun, P.BUTTER)),
        pic("switch_knob_moon.png", 76, 76, switch_knob(G.moon, "#EDE3FF")),
    ]
    icons = dict(G.GLYPHS)
    icons.update({
        "close": lambda s, x, y, sc: G.cross(s, x, y, sc, color=P.WHITE, edge=P.ROSE),
        "back": lambda s, x, y, sc: G.arrow_left(s, x, y, sc), "star": G.star_icon,
        "star_empty": lambda s, x, y, sc: G.star_icon(s, x, y, sc, empty=True),
        "sound_on": lambda s, x, y, sc: G.speaker(s, x, y, sc, on=True),
        "sound_off": lambda s, x, y, sc: G.speaker(s, x, y, sc, on=False),
        "music_on": lambda s, x, y, sc: G.note(s, x, y, sc, on=True),
        "music_off": lambda s, x, y, sc: G.note(s, x, y, sc, on=False),
        "sun": G.sun, "moon": G.moon, "hair_up": lambda s, x, y, sc: G.hair_arrow(s, x, y, sc, up=True),
        "hair_down": lambda s, x, y, sc: G.hair_arrow(s, x, y, sc, up=False), "like": G.thumbs_heart,
        "smile": G.smile, "heart_eyes": G.heart_eyes, "clap": G.clap,
    })
    icons.update(TG.GLYPHS)
    it["icons"] = [pic(f"Icons/{n}.png", 120, 120, icon(g)) for n, g in sorted(icons.items())]
    it["rewards"] = [
        pic("star.png", 160, 160, big_star()),
        pic("star_empty.png", 160, 160, big_star(True)),
        pic("fly_coin.png", 80, 80, icon(G.coin)),
        pic("fly_heart.png", 80, 80, icon(G.heart_icon)),
        pic("fly_key.png", 80, 80, icon(G.key)),
        pic("big_key.png", 240, 240, icon(G.key)),
        pic("gift_box.png", 240, 200, gift_box),
        pic("gift_lid.png", 260, 150, gift_lid),
        pic("sparkle.png", 64, 64, sparkle_pic),
        pic("hand.png", 160, 230, hand),
    ] + [pic(f"camera_corner_{n}.png", 130, 130, camera_corner(r))
         for n, r in (("tl", 0), ("tr", 90), ("br", 180), ("bl", 270))]
    it["banners"] = [
        pic("banner_win.png", 860, 220, ribbon(P.ROSE, "YOU WIN!", 80)),
        pic("banner_lose.png", 860, 220, ribbon(P.VIOLET, "NICE TRY!", 80)),
        pic("banner_blank.png", 860, 220, ribbon(P.TEAL), (160, 40, 160, 60)),
        pic("caption_reward.png", 560, 130, caption("REWARD", P.GOLD)),
        pic("caption_double.png", 560, 130, caption("x2 REWARD", P.GOLD)),
        pic("caption_new_item.png", 560, 130, caption("NEW ITEM!", P.ROSE)),
        pic("caption_perfect.png", 560, 130, caption("PERFECT!", P.TEAL)),
        pic("caption_gorgeous.png", 560, 130, caption("GORGEOUS!", P.ROSE)),
        pic("caption_stunning.png", 560, 130, caption("STUNNING!", P.VIOLET)),
        pic("caption_so_cute.png", 560, 130, caption("SO CUTE!", P.GOLD)),
        pic("vs_emblem.png", 320, 320, vs_emblem),
        pic("vs_V.png", 180, 200, letter("V", P.ROSE)),
        pic("vs_S.png", 180, 200, letter("S", P.SKY)),
        pic("pk_banner_top.png", 1440, 420, pk_banner(P.ROSE, False)),
        pic("pk_banner_bottom.png", 1440, 420, pk_banner(P.VIOLET, True)),
        pic("pk_light.png", 900, 900, pk_light),
        pic("vs_backdrop.png", 460, 460, vs_backdrop),
        pic("avatar_frame.png", 240, 240, avatar_frame),
        pic("avatar_question.png", 220, 220, avatar_question),
    ]
    it["screens"] = [
        pic("loading.png", 1080, 1920, loading),
        pic("logo.png", 900, 300, lambda s, w, h: logo(s, w, h, y=200)),
        pic("transition_strip.png", 1300, 1920, transition),
    ]
    slices = dict(SLICES)
    it["slices"] = [Out("UI/slices.json", write=lambda path, work: _write_json(path, slices))]
    return it


def _write_json(path, data):
    tmp = path + ".part"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write("{\n" + ",\n".join(f'  "{k}": {json.dumps(v)}' for k, v in sorted(data.items())) + "\n}\n")
    os.replace(tmp, path)

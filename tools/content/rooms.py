"""The three furnishable rooms: each a 4,250 x 1,920 bare room (JPEG), its dirty floor, wall and
clutter overlays, twelve pieces in two variants, the pieces' thumbnails and icons, the room's
preview card and title label, and room.json, which tells the game where every piece hangs.

Coordinates are the room picture's, y down; the game places holders by the centres written in
room.json (relative to the picture's centre, y up). The doll stands near x 2,625 (the resting
view's centre), so the tall pieces keep to the walls left and right of her. Flat wall and floor
pictures are rasterised at half size: they are smooth patterns and halve the room's memory.
"""
import json
import os

import pastel as P
from pastel import circle, ellipse, heart, poly, rrect, star
from render import Out

RW, RH = 4250, 1920
WALL_Y = 1330          # where the wall meets the floor
CEIL = 90              # the crown moulding's height
DOLL_X = 2625
THUMB = 200
ICON = 240
PREVIEW = (960, 434)
LABEL = (560, 120)


# ------------------------------------------------------------------ room themes

ROOMS = {
    1: dict(title="Cosy Bedroom", plaster="#E9E1E6", concrete="#CFC6CC",
            windows=[(820, 300, 560, 640), (3320, 300, 440, 640)],
            sky=[(0, "#BFE3FF"), (1, "#FFE9F2")],
            wall=[("#FFE4EC", "#FFF3F7"), ("#E8DEFF", "#F7F2FF")],
            wainscot=[("#FFFFFF", "#F2C9D8"), ("#D9CCFF", "#B7A6F0")],
            floor=[("#F3D9C4", "planks"), ("#E6DAF7", "carpet")]),
    2: dict(title="Sunny Kitchen", plaster="#E6E4DC", concrete="#C9C6BC",
            windows=[(1750, 280, 620, 560)],
            sky=[(0, "#AEE3FF"), (1, "#FFF4CC")],
            wall=[("#FFF4CF", "#FFFBEA"), ("#D4F3E6", "#EEFBF5")],
            wainscot=[("#FFFFFF", "#CFEAF5"), ("#FFD9C2", "#FFB994")],
            floor=[("#FFFFFF", "checker"), ("#EFCFAE", "planks")]),
    3: dict(title="Dream Closet", plaster="#E4E0EA", concrete="#C7C2CF",
            windows=[(2450, 260, 380, 700)],
            sky=[(0, "#D8C8FF"), (1, "#FFE0F0")],
            wall=[("#EBDFFF", "#F8F3FF"), ("#FFE0EA", "#FFF5F8")],
            wainscot=[("#FFFFFF", "#E2D3FF"), ("#FFE7A8", "#FFC94D")],
            floor=[("#F7E7F0", "carpet"), ("#E9D6C3", "herring")]),
}


def _q(v):
    return f"{v:.1f}"


_IDS = [0]


def Svg(w, h, view=None):
    """A document whose ids never clash with another's: the previews put many into one."""
    s = P.Svg(w, h, view)
    s._count = _IDS
    return s


# ------------------------------------------------------------------ bare room and overlays

def scenery(rid):
    r = ROOMS[rid]
    s = Svg(RW, RH)
    s.add(f'<rect width="{RW}" height="{WALL_Y}" fill="{r["plaster"]}"/>')
    # Faint plaster patches and a bare ceiling line.
    rnd = P.Rand(rid * 7)
    for _ in range(26):
        x, y = rnd.uniform(0, RW), rnd.uniform(120, WALL_Y - 80)
        s.add(f'<ellipse cx="{_q(x)}" cy="{_q(y)}" rx="{_q(rnd.uniform(60, 180))}" ry="{_q(rnd.uniform(30, 90))}" '
              f'fill="{P.darker(r["plaster"], 0.05)}" opacity="0.5"/>')
    s.add(f'<rect width="{RW}" height="{CEIL}" fill="{P.darker(r["plaster"], 0.08)}"/>')
    for (x, y, w, h) in r["windows"]:
        window(s, x, y, w, h, r["sky"], rid)
    # Concrete floor, a thin skirting and the floor's shading towards the wall.
    s.add(f'<rect y="{WALL_Y}" width="{RW}" height="{RH - WALL_Y}" '
          f'fill="{s.linear([(0, P.darker(r["concrete"], 0.1)), (1, r["concrete"])])}"/>')
    for i in range(1, 9):
        s.path(f"M0,{WALL_Y + i * 70} H{RW}", stroke=P.darker(r["concrete"], 0.06), sw=2, opacity=0.6)
    s.path(f"M0,{WALL_Y} H{RW}", stroke=P.outline(r["plaster"]), sw=6)
    # A door at the far left, always there.
    door(s, 180, WALL_Y, rid)
    return s


def window(s, x, y, w, h, sky_stops, rid):
    s.shape(rrect(x - 22, y - 22, w + 44, h + 44, 34), P.WHITE, k=8)
    inner = s.sub()
    inner.add(f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="{s.linear(sky_stops)}"/>')
    rnd = P.Rand(rid * 13 + x)
    for i in range(3):
        cx, cy = x + rnd.uniform(0.1, 0.9) * w, y + rnd.uniform(0.15, 0.6) * h
        for dx, rr in ((-50, 46), (0, 64), (56, 44)):
            inner.add(f'<circle cx="{_q(cx + dx)}" cy="{_q(cy)}" r="{rr}" fill="#FFFFFF" opacity="0.9"/>')
    inner.add(f'<path d="M{x},{y + h} L{x},{y + h * 0.78} Q{x + w * 0.35},{y + h * 0.6} {x + w * 0.7},{y + h * 0.8} '
              f'Q{x + w * 0.85},{y + h * 0.72} {x + w},{y + h * 0.76} L{x + w},{y + h} Z" fill="{P.MINT}"/>')
    s.group("".join(inner.body), clip=s.clip(rrect(x, y, w, h, 20)))
    s.path(f"M{x + w / 2},{y} V{y + h} M{x},{y + h * 0.45} H{x + w}", stroke=P.WHITE, sw=16)
    s.path(rrect(x, y, w, h, 20), stroke=P.outline(P.WHITE), sw=P.LINE)
    s.shape(rrect(x - 50, y + h + 14, w + 100, 34, 14), P.WHITE, k=6)


def door(s, x, floor, rid):
    w, h = 300, 760
    s.shape(rrect(x - 16, floor - h - 16, w + 32, h + 16, 18), P.WHITE, k=6)
    s.shape(rrect(x, floor - h, w, h, 12), ["#E7C3A8", "#BFE3D8", "#D7C6F0"][rid - 1], k=10)
    for py in (floor - h + 60, floor - h + 420):
        s.path(rrect(x + 40, py, w - 80, 280, 14), stroke=P.darker(["#E7C3A8", "#BFE3D8", "#D7C6F0"][rid - 1], 0.2), sw=5)
    s.shape(circle(x + w - 50, floor - h / 2, 16), P.GOLD, k=3)


# Dirty overlays: the game shows the stain and dust pictures at several spots each.
DIRTY_WALL_SPOTS = [(600, 620), (1500, 420), (2150, 980), (2950, 560), (3900, 900), (1150, 1080)]
DIRTY_FLOOR_SPOTS = [(700, 1520), (1700, 1700), (2600, 1460), (3300, 1760), (4000, 1540)]


def stain(v):
    w, h = 420, 300
    s = Svg(w, h)
    rnd = P.Rand(31 + v)
    col = ["#9C8A6E", "#7E8C74"][v]
    s.path(P.blob(w / 2, h / 2, 110, n=9, wob=0.35, seed=5 + v), fill=col, opacity=0.45)
    s.path(P.blob(w / 2 + 60, h / 2 + 30, 60, n=7, wob=0.3, seed=9 + v), fill=col, opacity=0.55)
    # Drips and a crack.
    for i in range(4):
        x = w / 2 - 70 + i * 45
        s.path(f"M{x},{h / 2 + 40} q6,{40 + rnd.uniform(0, 50)} 0,{80 + rnd.uniform(0, 40)}", stroke=col, sw=10, opacity=0.4)
    s.path(f"M60,40 L110,90 L90,130 L150,170", stroke="#6E5D52", sw=5, opacity=0.7)
    # A cobweb in the corner of the first one.
    if v == 0:
        for a in range(5):
            s.path(f"M{w - 10},10 L{w - 10 - 150 * (a / 4)},{10 + 150 * (1 - a / 4)}", stroke="#FFFFFF", sw=3, opacity=0.8)
        for rr in (50, 95, 140):
            s.path(f"M{w - 10 - rr},10 Q{w - 10 - rr * 0.6},{10 + rr * 0.6} {w - 10},{10 + rr}", stroke="#FFFFFF", sw=3,
                   opacity=0.8)
    return s


def dust(v):
    w, h = 520, 200
    s = Svg(w, h)
    rnd = P.Rand(41 + v)
    s.path(ellipse(w / 2, h / 2, 230, 70), fill="#8C7A66", opacity=0.35)
    s.path(ellipse(w / 2 + 40, h / 2 + 10, 140, 40), fill="#7A6A58", opacity=0.35)
    for _ in range(12):
        x, y = rnd.uniform(40, w - 40), rnd.uniform(30, h - 30)
        s.path(P.blob(x, y, rnd.uniform(8, 18), n=6, wob=0.4, seed=int(x)), fill="#6E5D52", opacity=0.6)
    if v == 1:  # paper scraps
        for i in range(3):
            x = 120 + i * 130
            s.shape(poly([(x, 90), (x + 60, 70), (x + 70, 120), (x + 10, 140)]), "#F4EFE6", k=3, line=2.5)
    return s


CLUTTER = (560, 420)   # the clutter pile's box


def clutter(rid):
    w, h = CLUTTER
    s = Svg(w, h)
    box = "#D9B48A"
    s.path(ellipse(w / 2, h - 24, 250, 26), fill="#6E5D52", opacity=0.25)
    for (x, y, bw, bh) in ((40, h - 200, 220, 180), (250, h - 240, 240, 220), (120, h - 360, 200, 160)):
        s.shape(rrect(x, y, bw, bh, 8), box, k=8)
        s.path(f"M{x + bw / 2},{y} V{y + bh}", stroke="#C79C6E", sw=14)
        s.path(f"M{x + 10},{y + 26} H{x + bw - 10}", stroke=P.darker(box, 0.15), sw=4)
    s.shape(P.blob(470, h - 70, 70, n=8, wob=0.25, seed=rid), "#8D8496", k=8)   # a bin bag
    s.path(f"M455,{h - 140} l15,-28 l15,28", stroke="#6E6678", sw=8)
    return s


# ------------------------------------------------------------------ pieces

class Piece:
    """One piece of a room: its name, where its picture sits (box x, y, w, h in the room),
    its drawing (svg, variant) in box-local coordinates, its depth (lower draws first) and
    for pieces that repeat, the other spots that show the same picture."""

    def __init__(self, name, box, draw, depth, copies=(), half=False):
        self.name, self.box, self.draw, self.depth = name, box, draw, depth
        self.copies = list(copies)
        self.half = half


def draw_floor(rid, v):
    col, kind = ROOMS[rid]["floor"][v - 1]
    w, h = RW, RH - WALL_Y

    def d(s):
        s.add(f'<rect width="{w}" height="{h}" fill="{col}"/>')
        if kind == "planks":
            for i in range(1, 9):
                y = i * h / 9
                s.path(f"M0,{_q(y)} H{w}", stroke=P.darker(col, 0.14), sw=4)
                for j in range(14):
                    x = (j * 330 + (i % 2) * 165) % w
                    s.path(f"M{x},{_q(y - h / 9)} V{_q(y)}", stroke=P.darker(col, 0.14), sw=4)
        elif kind == "checker":
            cell = 118
            alt = "#FFB9D0" if rid == 2 else P.LILAC
            for yi in range(int(h / cell) + 1):
                for xi in range(int(w / cell) + 1):
                    if (xi + yi) % 2:
                        s.add(f'<rect x="{xi * cell}" y="{yi * cell}" width="{cell}" height="{cell}" fill="{alt}"/>')
        elif kind == "herring":
            for yi in range(0, int(h / 60) + 1):
                for xi in range(0, int(w / 120) + 2):
                    x, y = xi * 120 + (yi % 2) * 60, yi * 60
                    s.path(poly([(x, y), (x + 60, y + 60), (x + 120, y), (x + 60, y - 60)]), fill="none",
                           stroke=P.darker(col, 0.15), sw=3)
        else:  # carpet: soft pile with a woven border
            s.add(f'<rect width="{w}" height="{h}" fill="{s.linear([(0, P.darker(col, 0.06)), (1, P.lighter(col, 0.3))])}"/>')
            pid = s.uid("p")
            s.defs.append(f'<pattern id="{pid}" width="80" height="80" patternUnits="userSpaceOnUse">'
                          f'<circle cx="20" cy="20" r="5" fill="{P.WHITE}" opacity="0.6"/>'
                          f'<circle cx="60" cy="60" r="5" fill="{P.darker(col, 0.12)}" opacity="0.6"/></pattern>')
            s.add(f'<rect width="{w}" height="{h}" fill="url(#{pid})"/>')
        s.add(f'<rect width="{w}" height="{h}" fill="{s.linear([(0, "#5B3A63", 0.18), (0.4, "#5B3A63", 0)])}"/>')
        s.path(f"M0,3 H{w}", stroke=P.outline(col), sw=6)
    return d, (0, WALL_Y, w, h)


def wall_hole_clip(s, rid, box):
    bx, by, bw, bh = box
    d = f"M0,0 H{bw} V{bh} H0 Z "
    for (x, y, w, h) in ROOMS[rid]["windows"]:
        d += rrect(x - 22 - bx, y - 22 - by, w + 44, h + 44 + 60, 34) + " "
    d += rrect(180 - 16 - bx, WALL_Y - 776 - by, 332, 776, 18)   # the door
    cid = s.uid("c")
    s.defs.append(f'<clipPath id="{cid}"><path d="{d}" clip-rule="evenodd"/></clipPath>')
    return f"url(#{cid})"


def draw_wall_half(rid, v, part):
    base, accent = ROOMS[rid]["wall"][v - 1]
    box = (0, CEIL, RW // 2, WALL_Y - CEIL) if part == "a" else (RW // 2, CEIL, RW // 2, WALL_Y - CEIL)

    def d(s):
        bw, bh = box[2], box[3]
        inner = s.sub()
        inner.add(f'<rect width="{bw}" height="{bh}" fill="{base}"/>')
        pid = s.uid("p")
        if v == 1:
            # Stripes with a small motif between them.
            motif = heart(45, 60, 10) if rid != 2 else circle(45, 60, 9)
            s.defs.append(f'<pattern id="{pid}" width="150" height="120" patternUnits="userSpaceOnUse" '
                          f'x="{-box[0] % 150}"><rect width="60" height="120" fill="{accent}"/>'
                          f'<path d="{motif}" transform="translate(60,0)" fill="{P.darker(base, 0.12)}" opacity="0.8"/></pattern>')
        else:
            s.defs.append(f'<pattern id="{pid}" width="140" height="140" patternUnits="userSpaceOnUse" '
                          f'x="{-box[0] % 140}"><circle cx="35" cy="35" r="13" fill="{accent}"/>'
                          f'<path d="{star(105, 105, 16, round_=0.2)}" fill="{P.darker(base, 0.1)}"/></pattern>')
        inner.add(f'<rect width="{bw}" height="{bh}" fill="url(#{pid})"/>')
        s.group("".join(inner.body), clip=wall_hole_clip(s, rid, box))
    return d, box


WAINSCOT_SPOTS = [360, 1400, 2500, 3650]   # left edges of the four panels under the wallpaper
WAINSCOT = (700, 300)


def draw_wainscot(rid, v):
    top, trim = ROOMS[rid]["wainscot"][v - 1]
    w, h = WAINSCOT

    def d(s):
        s.shape(rrect(0, 20, w, h - 20, 6), top, k=6)
        n = 3 if v == 1 else 7
        pw = (w - 40) / n
        for i in range(n):
            x = 20 + i * pw
            if v == 1:
                s.path(rrect(x + 10, 50, pw - 20, h - 90, 10), stroke=trim, sw=8)
            else:
                s.path(f"M{_q(x + pw / 2)},40 V{h - 20}", stroke=trim, sw=10)
        s.shape(rrect(-6, 0, w + 12, 34, 10), trim, k=4)
    return d, None


def draw_crown(rid, v):
    base = ROOMS[rid]["wainscot"][v - 1][1]

    def d(s):
        s.add(f'<rect width="{RW}" height="{CEIL}" fill="{P.WHITE}"/>')
        s.add(f'<rect y="{CEIL - 26}" width="{RW}" height="26" fill="{base}"/>')
        for x in range(0, RW, 80 if v == 1 else 160):
            if v == 1:
                s.path(circle(x + 40, 34, 12), fill=P.lighter(base, 0.4))
            else:
                s.path(heart(x + 80, 36, 14), fill=P.lighter(base, 0.3))
        s.path(f"M0,{CEIL - 2} H{RW}", stroke=P.outline(base), sw=4)
    return d, (0, 0, RW, CEIL)


# ---- furniture drawings, each (s, v, w, h, palette) in its own box

def f_bed(s, v, w, h, c):
    if v == 1:
        s.shape(f"M20,{h - 60} V150 Q{w / 2},-10 {w - 20},150 V{h - 60} Z", c[0], k=12)
        s.path(f"M90,{h - 60} V190 Q{w / 2},60 {w - 90},190 V{h - 60}", stroke=P.WHITE, sw=10, opacity=0.7)
    else:
        s.shape(rrect(20, 120, w - 40, h - 180, 30), c[0], k=12)
        for i in range(5):
            for j in range(2):
                s.path(circle(80 + i * (w - 160) / 4, 190 + j * 90, 9), fill=P.darker(c[0], 0.2))
    s.shape(rrect(0, h - 330, w, 200, 40), P.WHITE, k=8)
    for i, col in enumerate((c[2], c[3])):
        s.shape(rrect(60 + i * 230, h - 400, 200, 110, 45), col, k=6)
    s.shape(f"M0,{h - 250} Q{w / 2},{h - 300} {w},{h - 250} V{h - 90} H0 Z", c[1], k=12)
    if v == 1:
        for x in range(60, w - 40, 110):
            s.path(heart(x, h - 170, 18), fill=P.WHITE, opacity=0.7)
    else:
        s.path(f"M0,{h - 190} Q{w / 2},{h - 230} {w},{h - 190}", stroke=P.WHITE, sw=12, opacity=0.8)
    for x in (30, w - 60):
        s.shape(rrect(x, h - 90, 30, 90, 8), P.darker(c[0], 0.1), k=3)


def f_wardrobe(s, v, w, h, c):
    if v == 1:
        s.shape(rrect(0, 40, w, h - 70, 20), c[0], k=14)
        s.shape(rrect(-10, 20, w + 20, 50, 16), P.darker(c[0], 0.05), k=5)
        for x in (30, w / 2 + 10):
            s.shape(rrect(x, 100, w / 2 - 40, h - 200, 16), P.lighter(c[0], 0.25), k=6)
        for x in (w / 2 - 30, w / 2 + 30):
            s.shape(circle(x, h / 2, 12), P.GOLD, k=3)
    else:
        s.shape(f"M0,{h - 30} V200 Q{w / 2},0 {w},200 V{h - 30} Z", c[0], k=14)
        s.shape(f"M50,{h - 90} V230 Q{w / 2},70 {w - 50},230 V{h - 90} Z", "#DDF1FF", k=8)
        s.path(f"M90,300 L160,230 M100,380 L220,260", stroke=P.WHITE, sw=12, opacity=0.8)
        s.shape(rrect(w / 2 - 60, h - 80, 120, 30, 12), P.GOLD, k=3)
    for x in (20, w - 50):
        s.shape(rrect(x, h - 34, 30, 34, 6), P.darker(c[0], 0.2), k=2)


def f_dresser(s, v, w, h, c):
    top = 120
    s.shape(rrect(0, top, w, h - top - 40, 18), c[0], k=10)
    rows = 3 if v == 1 else 2
    rh = (h - top - 80) / rows
    for i in range(rows):
        y = top + 20 + i * rh
        if v == 1:
            s.shape(rrect(24, y, w - 48, rh - 16, 12), P.lighter(c[0], 0.2), k=5)
            s.shape(rrect(w / 2 - 40, y + rh / 2 - 16, 80, 16, 8), P.GOLD, k=2)
        else:
            for j in range(2):
                s.shape(rrect(24 + j * (w / 2 - 12), y, w / 2 - 36, rh - 16, 14), P.lighter(c[0], 0.2), k=5)
                s.shape(circle(24 + j * (w / 2 - 12) + (w / 2 - 36) / 2, y + rh / 2, 12), P.GOLD, k=2)
    for x in (20, w - 50):
        s.shape(rrect(x, h - 44, 30, 44, 8), P.darker(c[0], 0.2), k=2)
    # Things on top.
    if v == 1:
        s.shape(f"M60,{top} Q60,30 110,30 Q160,30 160,{top} Z", c[2], k=5)   # a vase
        s.shape(circle(110, 20, 30), P.ROSE, k=4)
        s.shape(rrect(w - 200, top - 70, 120, 70, 10), c[3], k=4)
    else:
        s.shape(ellipse(w / 2, top - 70, 90, 80), "#DDF1FF", k=6)
        s.path(ellipse(w / 2, top - 70, 90, 80), stroke=P.GOLD, sw=12)
        s.shape(rrect(w / 2 - 20, top - 10, 40, 14, 5), P.GOLD, k=2)


def f_desk(s, v, w, h, c):
    s.shape(rrect(0, h - 330, w, 40, 12), c[0], k=5)
    legs = [(20, 40), (w - 60, 40)]
    for x, lw in legs:
        s.shape(rrect(x, h - 290, lw, 290, 8), P.darker(c[0], 0.1), k=3)
    if v == 1:
        s.shape(rrect(w - 260, h - 290, 220, 160, 12), P.lighter(c[0], 0.15), k=5)
        s.shape(rrect(w - 200, h - 230, 100, 14, 6), P.GOLD, k=2)
    # A little lamp and books.
    s.shape(f"M60,{h - 330} V{h - 470}", c[3], k=0)
    s.path(f"M90,{h - 330} V{h - 450}", stroke=P.outline(c[2]), sw=8)
    s.shape(f"M40,{h - 450} H140 L120,{h - 520} H60 Z", c[2], k=5)
    for i, col in enumerate((P.ROSE, P.SKY, P.MINT)):
        s.shape(rrect(200 + i * 36, h - 420, 30, 90, 5), col, k=2, line=2.5)
    # The chair in front.
    cx = w / 2 + (0 if v == 1 else 40)
    if v == 1:
        s.shape(rrect(cx - 90, h - 420, 180, 200, 50), c[1], k=8)
    else:
        s.shape(circle(cx, h - 340, 100), c[1], k=8)
    s.shape(rrect(cx - 110, h - 220, 220, 50, 22), c[1], k=6)
    s.path(f"M{cx},{h - 170} V{h - 30} M{cx - 70},{h - 10} L{cx},{h - 40} L{cx + 70},{h - 10}", stroke=P.outline(c[1]), sw=12)


def f_lamp(s, v, w, h, c):
    cx = w / 2
    s.add(f'<circle cx="{cx}" cy="120" r="{w * 0.48}" fill="{s.radial([(0, P.BUTTER, 0.7), (1, P.BUTTER, 0)])}"/>')
    s.path(f"M{cx},{h - 20} V180", stroke=P.outline("#D8C7E6"), sw=18)
    s.path(f"M{cx},{h - 20} V180", stroke="#EFE6F6", sw=10)
    s.shape(ellipse(cx, h - 20, 90, 20), "#EFE6F6", k=4)
    if v == 1:
        s.shape(f"M{cx - 70},40 H{cx + 70} L{cx + 130},200 H{cx - 130} Z", c[2], k=8)
    else:
        s.shape(ellipse(cx, 120, 110, 90), c[3], k=8)
        s.path(f"M{cx - 110},120 H{cx + 110}", stroke=P.WHITE, sw=8, opacity=0.7)


def f_shelf(s, v, w, h, c):
    rows = 2 if v == 1 else 3
    rnd = P.Rand(v * 5 + int(w))
    for i in range(rows):
        y = (i + 1) * h / rows - 24
        bx = 20
        while bx < w - 80:
            if rnd.next() < 0.25:
                s.shape(f"M{bx},{y} h60 l-8,-60 h-44 Z", P.PEACH, k=3, line=2.5)
                s.shape(P.blob(bx + 30, y - 90, 34, seed=int(bx)), "#A8E6C8", k=4, line=2.5)
                bx += 80
                continue
            bw, bh = rnd.uniform(26, 44), rnd.uniform(70, h / rows - 50)
            s.shape(rrect(bx, y - bh, bw, bh, 6), rnd.choice([P.ROSE, P.SKY, P.MINT, P.LILAC, P.GOLD, c[2]]), k=3, line=2.5)
            bx += bw + 6
        if v == 1:
            s.shape(rrect(0, y, w, 26, 8), c[0], k=4)
        else:
            s.shape(rrect(0, y, w, 20, 10), c[1], k=4)
            s.path(f"M30,{y + 20} v24 M{w - 30},{y + 20} v24", stroke=P.outline(c[1]), sw=8)


def f_frames(s, v, w, h, c):
    if v == 1:
        spots = [(0, 0, w * 0.42, h * 0.6), (w * 0.5, h * 0.1, w * 0.5, h * 0.45), (w * 0.15, h * 0.66, w * 0.35, h * 0.34)]
    else:
        spots = [(w * 0.05, h * 0.05, w * 0.9, h * 0.7)]
    for i, (x, y, fw, fh) in enumerate(spots):
        col = [c[0], c[1], c[2]][i % 3]
        if v == 1:
            s.shape(rrect(x, y, fw, fh, 14), col, k=6)
        else:
            s.shape(ellipse(x + fw / 2, y + fh / 2, fw / 2, fh / 2), P.GOLD, k=8)
        ix, iy, iw, ih = x + 20, y + 20, fw - 40, fh - 40
        if v == 1:
            s.shape(rrect(ix, iy, iw, ih, 8), P.CREAM, shade=False, line=2.5)
        else:
            s.shape(ellipse(x + fw / 2, y + fh / 2, fw / 2 - 26, fh / 2 - 26), P.CREAM, shade=False, line=2.5)
        kind = (i + v) % 3
        cx, cy, rr = ix + iw / 2, iy + ih / 2, min(iw, ih) * 0.3
        if kind == 0:
            s.shape(heart(cx, cy, rr), P.ROSE, line=2.5, k=4)
        elif kind == 1:
            s.shape(star(cx, cy, rr * 1.1, round_=0.18), P.GOLD, line=2.5, k=4)
        else:
            s.shape(f"M{ix + 6},{iy + ih - 6} L{cx},{cy - rr} L{ix + iw - 6},{iy + ih - 6} Z", P.MINT, line=2.5, k=4)
            s.shape(circle(ix + iw * 0.75, iy + ih * 0.28, rr * 0.35), P.GOLD, line=2.5, shade=False)


def f_plant(s, v, w, h, c):
    cx = w / 2
    pot = c[2]
    if v == 1:
        for ang in (-70, -40, -12, 15, 42, 70):
            import math
            a = math.radians(ang)
            lx, ly = cx + (w * 0.45) * math.sin(a), 60 + 120 * (1 - math.cos(a))
            s.shape(f"M{cx},{h - 200} Q{_q((cx + lx) / 2 - 60)},{_q((h - 200 + ly) / 2)} {_q(lx)},{_q(ly)} "
                    f"Q{_q((cx + lx) / 2 + 60)},{_q((h - 200 + ly) / 2 - 20)} {cx},{h - 200} Z", "#9FE0BE", k=6)
        s.shape(f"M{cx - 110},{h - 220} H{cx + 110} L{cx + 80},{h} H{cx - 80} Z", pot, k=8)
    else:
        s.shape(rrect(cx - 26, 120, 52, h - 300, 24), "#9FE0BE", k=6)
        s.shape(rrect(cx - 150, 220, 44, 180, 22), "#9FE0BE", k=5)
        s.shape(rrect(cx - 150, 360, 140, 44, 22), "#9FE0BE", k=4)
        s.shape(rrect(cx + 100, 300, 44, 150, 22), "#9FE0BE", k=5)
        s.shape(rrect(cx + 10, 420, 130, 44, 22), "#9FE0BE", k=4)
        s.shape(circle(cx, 110, 26), P.ROSE, k=4)
        s.shape(rrect(cx - 120, h - 200, 240, 200, 36), pot, k=8)
        s.path(f"M{cx - 120},{h - 140} H{cx + 120}", stroke=P.WHITE, sw=10, opacity=0.8)


def f_armchair(s, v, w, h, c):
    col = c[1]
    if v == 1:
        s.shape(f"M40,{h - 120} V120 Q{w / 2},0 {w - 40},120 V{h - 120} Z", col, k=12)
    else:
        s.shape(rrect(40, 60, w - 80, h - 160, 40), col, k=12)
        for i in range(4):
            s.path(f"M{60 + i * (w - 120) / 3},80 V{h - 160}", stroke=P.darker(col, 0.15), sw=6)
    s.shape(rrect(30, h - 230, w - 60, 110, 40), P.lighter(col, 0.2), k=8)
    for x in (0, w - 90):
        s.shape(rrect(x, h - 300, 90, 200, 40), col, k=8)
    s.shape(rrect(w / 2 - 70, h - 330, 140, 100, 30), c[3], k=5)
    for x in (60, w - 90):
        s.path(f"M{x + 15},{h - 100} V{h - 10}", stroke=P.outline(col), sw=16)


def f_rug(s, v, w, h, c):
    if v == 1:
        s.shape(ellipse(w / 2, h / 2, w / 2 - 6, h / 2 - 6), c[1], k=8)
        s.path(ellipse(w / 2, h / 2, w * 0.38, h * 0.3), stroke=P.WHITE, sw=10, opacity=0.85)
        s.path(ellipse(w / 2, h / 2, w * 0.2, h * 0.14), fill=c[2])
    else:
        s.shape(rrect(40, 10, w - 80, h - 20, 20), c[2], k=8)
        for i in range(int((w - 120) / 40)):
            x = 60 + i * 40
            s.path(f"M{x},6 v-0 M{x},{h - 6} v0", stroke=P.WHITE, sw=6)
        s.path(rrect(80, 34, w - 160, h - 68, 14), stroke=P.WHITE, sw=8)
        for i in range(5):
            s.path(star(120 + i * (w - 240) / 4, h / 2, 20, round_=0.2), fill=P.WHITE, opacity=0.8)
        for x in range(40, w - 30, 26):
            s.path(f"M{x},6 V-14 M{x},{h - 6} V{h + 14}", stroke=c[2], sw=5)


def f_pendant(s, v, w, h, c):
    cx = w / 2
    s.path(f"M{cx},0 V{h - 150}", stroke=P.outline(c[0]), sw=6)
    s.add(f'<circle cx="{cx}" cy="{h - 80}" r="{w * 0.5}" fill="{s.radial([(0, P.BUTTER, 0.6), (1, P.BUTTER, 0)])}"/>')
    if v == 1:
        s.shape(f"M{cx - 40},{h - 160} H{cx + 40} L{cx + 100},{h - 60} H{cx - 100} Z", c[0], k=6)
        s.shape(ellipse(cx, h - 52, 30, 16), P.BUTTER, k=0, shade=False)
    else:
        s.shape(circle(cx, h - 90, 80), c[3], k=8)
        for dy in (-40, 0, 40):
            s.path(f"M{cx - 78},{h - 90 + dy} Q{cx},{h - 80 + dy} {cx + 78},{h - 90 + dy}", stroke=P.WHITE, sw=4, opacity=0.7)
        s.shape(rrect(cx - 30, h - 180, 60, 20, 6), P.GOLD, k=2)


def f_fridge(s, v, w, h, c):
    col = c[0]
    r = 50 if v == 1 else 16
    s.shape(rrect(0, 0, w, h - 20, r), col, k=12)
    split = h * (0.38 if v == 1 else 0.5)
    s.path(f"M0,{split} H{w}", stroke=P.outline(col), sw=5)
    for y0, y1 in ((60, split - 40), (split + 40, split + 240)):
        s.shape(rrect(w - 60, y0, 24, y1 - y0, 12), P.WHITE, k=3)
    if v == 1:
        for i, (x, y) in enumerate(((60, 90), (140, 150), (90, 220))):
            s.shape(heart(x, y, 22) if i % 2 == 0 else star(x, y, 24, round_=0.2), [P.ROSE, P.GOLD, P.TEAL][i], k=3)
    else:
        s.shape(rrect(50, split + 80, 140, 180, 10), P.WHITE, k=3)
        s.path(f"M70,{split + 120} H170 M70,{split + 160} H150 M70,{split + 200} H160", stroke=P.ROSE, sw=6)


def f_counter(s, v, w, h, c):
    top = h - 420
    s.shape(rrect(0, top + 40, w, h - top - 40, 12), c[0], k=10)
    s.shape(rrect(-14, top, w + 28, 50, 12), P.WHITE if v == 1 else "#E8E1F0", k=5)
    n = 4
    dw = (w - 40) / n
    for i in range(n):
        x = 20 + i * dw
        s.shape(rrect(x + 6, top + 80, dw - 12, h - top - 140, 12), P.lighter(c[0], 0.2), k=5)
        s.shape(rrect(x + dw / 2 - 30, top + 110, 60, 14, 7), P.GOLD, k=2)
    # Stove and kettle on the left, a sink tap on the right.
    s.shape(rrect(60, top - 20, 260, 24, 8), "#8D8496", k=2)
    s.shape(f"M100,{top - 20} Q100,{top - 150} 180,{top - 150} Q260,{top - 150} 260,{top - 20} Z", c[2], k=6)
    s.path(f"M260,{top - 110} q40,-10 50,-50", stroke=P.outline(c[2]), sw=10)
    s.path(f"M{w - 200},{top} V{top - 90} H{w - 130} V{top - 60}", stroke="#B9AFC2", sw=16)
    if v == 2:
        for i in range(3):
            s.shape(rrect(400 + i * 90, top - 120, 70, 120, 12), [P.MINT, P.BLUSH, P.SKY][i], k=3)


def f_oven(s, v, w, h, c):
    if v == 1:
        # A round-shouldered retro stove: the hob, four knobs, the round window.
        s.shape(rrect(0, 120, w, h - 150, 60), c[0], k=12)
        s.shape(rrect(-10, 90, w + 20, 60, 20), P.WHITE, k=5)
        for i in range(4):
            s.shape(circle(70 + i * (w - 140) / 3, 200, 20), P.WHITE, k=3)
        s.shape(circle(w / 2, h / 2 + 110, w * 0.3), "#FFF6EC", k=6)
        s.path(circle(w / 2, h / 2 + 110, w * 0.3), stroke=P.outline(c[0]), sw=10)
        s.shape(rrect(w / 2 - 90, h / 2 - 40, 180, 18, 9), P.GOLD, k=2)
        s.shape(heart(w / 2, h / 2 + 110, 30), P.ROSE, k=3, line=2.5)
    else:
        # A tall white unit: the microwave over the oven, a coloured trim.
        s.shape(rrect(0, 0, w, h - 30, 18), P.WHITE, k=12)
        s.shape(rrect(30, 40, w - 60, h * 0.3, 14), "#5B4A66", k=5)
        s.shape(rrect(50, 60, w - 180, h * 0.3 - 40, 10), "#8FD3FF", k=3)
        for i in range(3):
            s.shape(circle(w - 80, 80 + i * 50, 14), c[1], k=2)
        s.shape(rrect(30, h * 0.42, w - 60, h * 0.42, 14), c[1], k=6)
        s.shape(rrect(60, h * 0.42 + 70, w - 120, h * 0.42 - 110, 10), "#FFE2B8", k=4)
        s.shape(rrect(w / 2 - 100, h * 0.42 + 30, 200, 18, 9), P.WHITE, k=2)
    for x in (20, w - 60):
        s.shape(rrect(x, h - 34, 40, 34, 8), P.darker(c[0], 0.2), k=2)


def f_cabinets(s, v, w, h, c):
    n = 3 if v == 1 else 2
    dw = w / n
    for i in range(n):
        x = i * dw
        if v == 1:
            s.shape(rrect(x + 6, 0, dw - 12, h, 14), c[1], k=8)
            s.shape(rrect(x + dw / 2 - 10, h - 70, 20, 44, 10), P.GOLD, k=2)
        else:
            s.shape(rrect(x + 6, 0, dw - 12, h, 14), P.WHITE, k=8)
            s.shape(rrect(x + 30, 30, dw - 60, h - 60, 10), "#DDF1FF", k=4)
            for j in range(3):
                s.shape(rrect(x + 50 + j * 50, h / 2 - 40, 36, 80, 8), [c[1], c[2], c[3]][j], k=2, line=2)


def f_table(s, v, w, h, c):
    top = h - 300
    if v == 1:
        s.shape(ellipse(w / 2, top, w / 2 - 40, 50), c[0], k=6)
        s.path(f"M{w / 2},{top + 40} V{h - 20}", stroke=P.outline(c[0]), sw=26)
        s.shape(ellipse(w / 2, h - 16, 110, 18), P.darker(c[0], 0.1), k=3)
    else:
        s.shape(rrect(40, top - 20, w - 80, 40, 14), c[0], k=5)
        s.add(f'<path d="M60,{top} H{w - 60} L{w - 40},{top + 110} H40 Z" fill="{P.WHITE}" opacity="0.9"/>')
        for x in (70, w - 100):
            s.shape(rrect(x, top + 20, 30, h - top - 20, 8), P.darker(c[0], 0.1), k=3)
    # Chairs either side and a fruit bowl.
    for x in (10, w - 150):
        s.shape(rrect(x, top - 160, 140, 160, 40) if v == 1 else circle(x + 70, top - 90, 70), c[1], k=6)
        s.shape(rrect(x - 10, top + 10, 160, 36, 16), c[1], k=4)
        s.path(f"M{x + 20},{top + 46} V{h - 20} M{x + 120},{top + 46} V{h - 20}", stroke=P.outline(c[1]), sw=10)
    s.shape(f"M{w / 2 - 90},{top - 40} Q{w / 2},{top + 20} {w / 2 + 90},{top - 40} Z", c[3], k=4)
    for i, col in enumerate((P.ROSE, P.GOLD, "#9FE0BE")):
        s.shape(circle(w / 2 - 40 + i * 40, top - 60, 26), col, k=3, line=2.5)


def f_clock(s, v, w, h, c):
    cx, cy, r = w / 2, h / 2, min(w, h) / 2 - 10
    if v == 1:
        s.shape(circle(cx, cy, r), c[0], k=8)
    else:
        s.shape(star(cx, cy, r, inner=0.78, points=12, round_=0.3), c[2], k=8)
    s.shape(circle(cx, cy, r * 0.78), P.WHITE, k=4)
    for i in range(12):
        import math
        a = math.radians(i * 30)
        s.path(circle(cx + r * 0.62 * math.sin(a), cy - r * 0.62 * math.cos(a), 5), fill=P.PLUM)
    s.path(f"M{cx},{cy} V{cy - r * 0.5} M{cx},{cy} L{cx + r * 0.35},{cy + 10}", stroke=P.PLUM, sw=8)


def f_rack(s, v, w, h, c):
    s.path(f"M30,{h - 20} V60 H{w - 30} V{h - 20}", stroke=P.outline(P.GOLD), sw=18)
    s.path(f"M30,{h - 20} V60 H{w - 30} V{h - 20}", stroke=P.GOLD, sw=10)
    cols = [c[0], c[1], c[2], c[3], P.ROSE, P.SKY]
    for i in range(5):
        x = 90 + i * (w - 180) / 4
        s.path(f"M{x},60 q0,-20 14,-20", stroke="#8D8496", sw=5)
        col = cols[(i + v) % len(cols)]
        if (i + v) % 2:
            s.shape(f"M{x - 40},90 Q{x},70 {x + 40},90 L{x + 46},140 L{x + 90},{h - 240} Q{x},{h - 200} {x - 90},{h - 240} L{x - 46},140 Z",
                    col, k=6)
        else:
            s.shape(f"M{x - 50},90 Q{x},76 {x + 50},90 L{x + 60},{h - 330} H{x - 60} Z", col, k=6)
    for x in (10, w - 70):
        s.shape(rrect(x, h - 30, 60, 24, 10), P.GOLD, k=2)


def f_vanity(s, v, w, h, c):
    # Mirror with bulbs, a table under it and a stool.
    mw, mh = w * 0.6, h * 0.45
    mx = (w - mw) / 2
    s.shape(rrect(mx, 0, mw, mh, 40 if v == 1 else 200), c[0], k=8)
    s.shape(rrect(mx + 26, 26, mw - 52, mh - 52, 26 if v == 1 else 180), "#DDF1FF", k=4)
    s.path(f"M{mx + 70},{80} L{mx + 140},{30} M{mx + 70},{170} L{mx + 200},{60}", stroke=P.WHITE, sw=12, opacity=0.8)
    if v == 1:
        for i in range(7):
            for x in (mx + 4, mx + mw - 4):
                s.shape(circle(x, 30 + i * (mh - 60) / 6, 16), P.BUTTER, k=0, shade=False)
    top = mh + 40
    s.shape(rrect(0, top, w, 40, 12), c[1], k=5)
    s.shape(rrect(20, top + 40, w - 40, 150, 12), P.lighter(c[1], 0.2), k=6)
    for x in (30, w - 60):
        s.shape(rrect(x, top + 190, 30, h - top - 190, 8), P.darker(c[1], 0.1), k=3)
    for i, col in enumerate((P.ROSE, P.GOLD, c[3])):
        s.shape(rrect(80 + i * 60, top - 70, 40, 70, 10), col, k=3, line=2.5)
    s.shape(ellipse(w / 2, h - 120, 110, 40), c[3], k=5)
    s.path(f"M{w / 2 - 70},{h - 100} L{w / 2 - 90},{h - 10} M{w / 2 + 70},{h - 100} L{w / 2 + 90},{h - 10}",
           stroke=P.outline(c[3]), sw=12)


def f_shoes(s, v, w, h, c):
    rows = 3
    for i in range(rows + 1):
        y = 20 + i * (h - 40) / rows
        s.shape(rrect(0, y - 10, w, 24, 8), c[0] if v == 1 else P.WHITE, k=3)
    for x in (0, w - 24):
        s.shape(rrect(x, 10, 24, h - 20, 8), c[0] if v == 1 else P.WHITE, k=3)
    cols = [P.ROSE, P.SKY, P.GOLD, P.VIOLET, P.TEAL, P.BLUSH]
    for i in range(rows):
        y = 20 + (i + 1) * (h - 40) / rows - 14
        for j in range(3):
            x = 60 + j * (w - 120) / 3
            col = cols[(i * 3 + j + v) % len(cols)]
            if (i + j + v) % 2:
                s.shape(f"M{x},{y} L{x},{y - 50} Q{x + 20},{y - 30} {x + 60},{y - 20} L{x + 100},{y - 10} V{y} Z", col, k=3, line=2.5)
                s.path(f"M{x + 10},{y} V{y + 0}", stroke=P.PLUM, sw=4)
            else:
                s.shape(f"M{x},{y} V{y - 40} Q{x + 30},{y - 60} {x + 60},{y - 30} Q{x + 100},{y - 30} {x + 100},{y} Z", col, k=3,
                        line=2.5)


def f_pouf(s, v, w, h, c):
    if v == 1:
        s.shape(ellipse(w / 2, h / 2 + 20, w / 2 - 6, h / 2 - 30), c[1], k=8)
        s.path(ellipse(w / 2, h / 2, w / 2 - 40, h / 4), stroke=P.WHITE, sw=6, opacity=0.7)
        s.path(circle(w / 2, h / 2 - 10, 12), fill=P.darker(c[1], 0.2))
    else:
        s.shape(rrect(20, 30, w - 40, h - 60, 30), c[2], k=8)
        for i in range(3):
            s.path(f"M{60 + i * (w - 120) / 2},{50} V{h - 50}", stroke=P.WHITE, sw=8, opacity=0.8)
        for x in (40, w - 70):
            s.shape(rrect(x, h - 40, 30, 40, 8), P.GOLD, k=2)


def f_mannequin(s, v, w, h, c):
    cx = w / 2
    s.path(f"M{cx},{h - 20} V{h - 260}", stroke=P.outline(P.GOLD), sw=14)
    s.shape(ellipse(cx, h - 20, 90, 20), P.GOLD, k=3)
    s.shape(circle(cx, 40, 34), "#F4E6D8", k=3)
    s.shape(rrect(cx - 14, 70, 28, 40, 8), "#F4E6D8", k=2)
    col = c[0] if v == 1 else c[2]
    if v == 1:
        s.shape(f"M{cx - 70},110 Q{cx},96 {cx + 70},110 L{cx + 60},230 L{cx + 150},{h - 260} Q{cx},{h - 220} {cx - 150},{h - 260} L{cx - 60},230 Z",
                col, k=8)
        s.path(f"M{cx - 60},230 Q{cx},250 {cx + 60},230", stroke=P.WHITE, sw=14)
    else:
        s.shape(f"M{cx - 80},110 Q{cx},96 {cx + 80},110 L{cx + 90},{h - 300} H{cx - 90} Z", col, k=8)
        for i in range(4):
            s.path(circle(cx, 150 + i * 50, 8), fill=P.GOLD)


def f_chandelier(s, v, w, h, c):
    cx = w / 2
    s.path(f"M{cx},0 V{h * 0.35}", stroke=P.GOLD, sw=8)
    s.add(f'<circle cx="{cx}" cy="{h * 0.7}" r="{w * 0.5}" fill="{s.radial([(0, P.BUTTER, 0.55), (1, P.BUTTER, 0)])}"/>')
    if v == 1:
        s.path(f"M{cx - 120},{h * 0.55} Q{cx},{h * 0.8} {cx + 120},{h * 0.55}", stroke=P.GOLD, sw=12)
        for dx in (-120, -40, 40, 120):
            s.shape(rrect(cx + dx - 10, h * 0.42, 20, 60, 6), P.WHITE, k=2)
            s.shape(ellipse(cx + dx, h * 0.39, 10, 16), P.GOLD, shade=False, line=2)
        for dx in (-80, 0, 80):
            s.shape(f"M{cx + dx},{h * 0.75} l-14,30 l14,30 l14,-30 Z", "#DDF1FF", k=2, line=2)
    else:
        s.shape(star(cx, h * 0.62, 90, inner=0.5, round_=0.18), c[2], k=6)
        for dx in (-60, 0, 60):
            s.path(f"M{cx + dx},{h * 0.72} V{h - 30}", stroke=P.GOLD, sw=4)
            s.shape(star(cx + dx, h - 24, 20, round_=0.2), P.GOLD, k=2)


# Per room: the pieces 3..12 (kind, box, depth, palette, wall-mounted); piece 4 stands where the
# clutter pile was, piece 12 repeats along the ceiling.
PAL = {
    1: [("#FFB3CC", "#C9B6FF", "#FFF1B8", "#CFF5E7"), ("#C9B6FF", "#FFC2D6", "#CDE8FF", "#FFF1B8")],
    2: [("#9FDCC8", "#FFD08A", "#FF9DB5", "#CDE8FF"), ("#FFB98F", "#A9D8FF", "#FFE27A", "#E4D4FF")],
    3: [("#E4D4FF", "#FFC2D6", "#FFD96B", "#CFF5E7"), ("#FFC2D6", "#BFD9FF", "#D8B8FF", "#FFF1B8")],
}
CLUTTER_AT = {1: (3700, WALL_Y + 120), 2: (3750, WALL_Y + 120), 3: (1350, WALL_Y + 120)}   # pile's feet (centre x, y)

LAYOUTS = {
    1: [("Cosy Bed", f_bed, (1500, 880, 760, 700), 30),
        ("Dresser", f_dresser, (3480, 1010, 500, 540), 32),
        ("Wardrobe", f_wardrobe, (560, 560, 440, 1000), 31),
        ("Study Desk", f_desk, (2950, 960, 480, 600), 33),
        ("Wall Shelf", f_shelf, (1250, 330, 560, 360), 20),
        ("Picture Frames", f_frames, (2380, 300, 460, 420), 20),
        ("Floor Lamp", f_lamp, (1190, 860, 280, 720), 34),
        ("Potted Plant", f_plant, (4010, 900, 260, 660), 35),
        ("Round Rug", f_rug, (1700, 1560, 1000, 260), 25),
        ("Hanging Lights", f_pendant, (1000, CEIL - 10, 260, 420), 22)],
    2: [("Fridge", f_fridge, (420, 640, 380, 920), 31),
        ("Kitchen Counter", f_counter, (860, 1000, 860, 580), 30),
        ("Baking Oven", f_oven, (1040, 780, 440, 780), 33),
        ("Wall Cabinets", f_cabinets, (900, 420, 800, 300), 20),
        ("Dining Table", f_table, (2900, 1160, 520, 420), 34),
        ("Wall Clock", f_clock, (2560, 300, 260, 260), 20),
        ("Herb Plant", f_plant, (2420, 1000, 240, 560), 35),
        ("Kitchen Rug", f_rug, (2850, 1560, 900, 240), 25),
        ("Spice Shelf", f_shelf, (3340, 420, 520, 300), 20),
        ("Pendant Lamps", f_pendant, (1000, CEIL - 10, 240, 440), 22)],
    3: [("Clothes Rack", f_rack, (3080, 760, 720, 800), 30),
        ("Vanity Mirror", f_vanity, (1080, 720, 560, 840), 32),
        ("Wardrobe", f_wardrobe, (3900, 520, 320, 1040), 31),
        ("Shoe Shelf", f_shoes, (1750, 900, 440, 620), 33),
        ("Mannequin", f_mannequin, (600, 720, 360, 840), 34),
        ("Wall Art", f_frames, (3260, 280, 560, 380), 20),
        ("Velvet Pouf", f_pouf, (2000, 1400, 300, 220), 36),
        ("Fluffy Rug", f_rug, (2300, 1580, 1000, 250), 25),
        ("Hat Shelf", f_shelf, (1360, 360, 480, 300), 20),
        ("Chandeliers", f_chandelier, (1000, CEIL - 10, 300, 420), 22)],
}
PENDANT_XS = [900, 1900, 2900, 3900]   # piece 12's copies along the ceiling (left edges)


def pieces(rid):
    """The twelve pieces of a room, in placing order."""
    out = []
    floor_d = lambda s, v, w, h: draw_floor(rid, v)[0](s)
    out.append(Piece("Floor", (0, WALL_Y, RW, RH - WALL_Y), floor_d, 10, half=True))
    out.append(Piece("Wallpaper", None, None, 5))
    for n, (name, fn, box, depth) in enumerate(LAYOUTS[rid], start=3):
        if n == 4:   # stands on the clutter spot
            cx, fy = CLUTTER_AT[rid]
            box = (cx - box[2] / 2, fy - box[3], box[2], box[3])
        if n == 12:
            copies = [(x, box[1]) for x in PENDANT_XS]
            box = (PENDANT_XS[0], box[1], box[2], box[3])
        else:
            copies = []
        out.append(Piece(name, box, (lambda s, v, w, h, fn=fn, rid=rid, n=n: fn(s, v, w, h, PAL[rid][(n + v) % 2])),
                         depth, copies))
    return out


def piece_svg(rid, n, v, scale=1.0):
    p = pieces(rid)[n - 1]
    x, y, w, h = p.box
    s = Svg(int(w * scale), int(h * scale), view=(0, 0, w, h))
    p.draw(s, v, w, h)
    return s


def wall_part_svg(rid, v, part):
    if part in "ab":
        d, box = draw_wall_half(rid, v, part)
    elif part == "c":
        d, box = draw_wainscot(rid, v)
        box = (0, 0) + WAINSCOT
    else:
        d, box = draw_crown(rid, v)
    s = Svg(int(box[2]), int(box[3]))
    d(s)
    return s


def fit_into(doc, inner, bw, bh, size, pad):
    """`inner`'s body, scaled to fit a size x size square with `pad`, into `doc`."""
    k = min((size - 2 * pad) / bw, (size - 2 * pad) / bh)
    tx, ty = (size - bw * k) / 2, (size - bh * k) / 2
    doc.defs.extend(inner.defs)
    doc.group("".join(inner.body), transform=f"translate({tx:.2f},{ty:.2f}) scale({k:.5f})")


def thumb_or_icon(rid, n, v, size, framed):
    s = Svg(size, size)
    if framed:
        s.shape(rrect(6, 6, size - 12, size - 12, 30), P.CREAM, k=5)
    if n == 2:
        # The wallpaper's look: a swatch of its pattern with the panel below.
        inner = wall_part_svg(rid, v, "a")
        clip = s.clip(rrect(18, 18, size - 36, size - 36, 22))
        k = (size - 36) / 500
        s.defs.extend(inner.defs)
        s.group(f'<g transform="translate(18,18) scale({k:.4f}) translate(-1200,-300)">{"".join(inner.body)}</g>', clip=clip)
        return s.render()
    if n == 1:
        inner = piece_svg(rid, 1, v)
        clip = s.clip(rrect(18, 18, size - 36, size - 36, 22))
        k = (size - 36) / 500
        s.defs.extend(inner.defs)
        s.group(f'<g transform="translate(18,18) scale({k:.4f}) translate(-1000,0)">{"".join(inner.body)}</g>', clip=clip)
        return s.render()
    p = pieces(rid)[n - 1]
    inner = piece_svg(rid, n, v)
    fit_into(s, inner, p.box[2], p.box[3], size, 22)
    return s.render()


def composed(rid, chosen):
    """The room with the given variants placed (0: not placed) and its dirt where pieces 1, 2
    and 4 are missing: the preview cards and the docs."""
    s = scenery(rid)
    ps = pieces(rid)
    order = sorted(range(12), key=lambda i: ps[i].depth)
    for i in order:
        v = chosen[i]
        if v <= 0:
            continue
        if i == 1:
            for part, x, y in (("a", 0, CEIL), ("b", RW // 2, CEIL), ("d", 0, 0)):
                inner = wall_part_svg(rid, v, part)
                s.defs.extend(inner.defs)
                s.group("".join(inner.body), transform=f"translate({x},{y})")
            inner = wall_part_svg(rid, v, "c")
            s.defs.extend(inner.defs)
            for x in WAINSCOT_SPOTS:
                s.group("".join(inner.body), transform=f"translate({x},{WALL_Y - WAINSCOT[1]})")
            continue
        inner = piece_svg(rid, i + 1, v)
        s.defs.extend(inner.defs)
        spots = ps[i].copies or [(ps[i].box[0], ps[i].box[1])]
        for (x, y) in spots:
            s.group("".join(inner.body), transform=f"translate({x:.1f},{y:.1f})")
    return s


def preview(rid):
    s = composed(rid, [1] * 12)
    out = Svg(*PREVIEW, view=(0, 0, RW, RH))
    out.defs, out.body = s.defs, s.body
    return out.render()


def label(rid):
    w, h = LABEL
    s = Svg(w, h)
    col = [P.ROSE, P.TEAL, P.VIOLET][rid - 1]
    s.shape(f"M40,14 H{w - 40} L{w - 10},{h / 2} L{w - 40},{h - 14} H40 L10,{h / 2} Z", col, k=7)
    s.text(w / 2, h / 2 + 16, ROOMS[rid]["title"].upper(), 44, fill=P.WHITE, stroke=P.outline(col), sw=6)
    return s.render()


# ------------------------------------------------------------------ room.json

def centred(x, y, w, h):
    """A box's centre relative to the picture's centre, y up (the game's layout space)."""
    return {"x": round(x + w / 2 - RW / 2, 1), "y": round(RH / 2 - (y + h / 2), 1), "w": round(w, 1), "h": round(h, 1)}


def room_json(rid):
    ps = pieces(rid)
    holders = []
    for n, p in enumerate(ps, start=1):
        h = {"piece": n, "name": p.name, "depth": p.depth}
        if n == 2:
            h["parts"] = {
                "a": centred(0, CEIL, RW // 2, WALL_Y - CEIL),
                "b": centred(RW // 2, CEIL, RW // 2, WALL_Y - CEIL),
                "c": [centred(x, WALL_Y - WAINSCOT[1], *WAINSCOT) for x in WAINSCOT_SPOTS],
                "d": centred(0, 0, RW, CEIL),
            }
        else:
            h.update(centred(*p.box))
            if p.copies:
                h["children"] = [centred(x, y, p.box[2], p.box[3]) for (x, y) in p.copies]
        holders.append(h)
    cx, fy = CLUTTER_AT[rid]
    return {
        "id": rid, "title": ROOMS[rid]["title"], "width": RW, "height": RH,
        "pieces": holders,
        "dirtyWall": [dict(centred(x - 210, y - 150, 420, 300), pic=i % 2) for i, (x, y) in enumerate(DIRTY_WALL_SPOTS)],
        "dirtyFloor": [dict(centred(x - 260, y - 100, 520, 200), pic=i % 2) for i, (x, y) in enumerate(DIRTY_FLOOR_SPOTS)],
        "dirtyItem": centred(cx - CLUTTER[0] / 2, fy - CLUTTER[1], *CLUTTER),
    }


def _write_json(rid):
    def w(path, _work):
        tmp = path + ".part"
        with open(tmp, "w", encoding="utf-8") as f:
            json.dump(room_json(rid), f, indent=1)
            f.write("\n")
        os.replace(tmp, path)
    return w


TILES = 4   # the bare room in upright strips: no texture wider than 1,063 (phones cap sizes)


def tile_edges():
    return [i * RW // TILES for i in range(TILES + 1)]


def _scenery_tiles(rid):
    """Renders the bare room once and cuts it into its strips (JPEG, flattened on white)."""
    def w(path, work):
        from PIL import Image
        svg = os.path.join(work, f"scenery{rid}.svg")
        png = os.path.join(work, f"scenery{rid}.png")
        P.rasterise(scenery(rid).render(), png, RW, RH, svg)
        img = Image.open(png).convert("RGB")
        edges = tile_edges()
        folder = os.path.dirname(path)
        for i in range(TILES):
            tile = img.crop((edges[i], 0, edges[i + 1], RH))
            out = os.path.join(folder, f"{rid}_{i}.jpg")
            tmp = out + ".part"
            tile.save(tmp, "JPEG", quality=90, subsampling=2, optimize=True)
            os.replace(tmp, out)
    return w


def items():
    it = {}
    for rid in ROOMS:
        base = f"Rooms"
        it[f"room{rid}"] = [Out(f"{base}/Scenery/{rid}_0.jpg", write=_scenery_tiles(rid))] + \
                           [Out(f"{base}/Scenery/{rid}_{i}.jpg", write=lambda p, w: None) for i in range(1, TILES)] + [
                            Out(f"{base}/{rid}/room.json", write=_write_json(rid))]
        it[f"room{rid}_dirt"] = [
            Out(f"{base}/Dirty/{rid}/wall_0.png", 420, 300, svg=lambda: stain(0).render()),
            Out(f"{base}/Dirty/{rid}/wall_1.png", 420, 300, svg=lambda: stain(1).render()),
            Out(f"{base}/Dirty/{rid}/floor_0.png", 520, 200, svg=lambda: dust(0).render()),
            Out(f"{base}/Dirty/{rid}/floor_1.png", 520, 200, svg=lambda: dust(1).render()),
            Out(f"{base}/Dirty/{rid}/item.png", *CLUTTER, svg=lambda r=rid: clutter(r).render())]
        it[f"room{rid}_cards"] = [Out(f"{base}/Preview/{rid}.png", *PREVIEW, svg=lambda r=rid: preview(r)),
                                  Out(f"{base}/Labels/{rid}.png", *LABEL, svg=lambda r=rid: label(r))]
        ps = pieces(rid)
        for n in range(1, 13):
            outs = [Out(f"{base}/Icons/{rid}/{n}.png", ICON, ICON, svg=lambda r=rid, n=n: thumb_or_icon(r, n, 1, ICON, True))]
            for v in (1, 2):
                outs.append(Out(f"{base}/Thumbnails/{rid}/{n}_{v}.png", THUMB, THUMB,
                                svg=lambda r=rid, n=n, v=v: thumb_or_icon(r, n, v, THUMB, True)))
                if n == 2:
                    for part in "abcd":
                        if part in "ab":
                            ww, hh = RW // 4, (WALL_Y - CEIL) // 2
                        elif part == "c":
                            ww, hh = WAINSCOT
                        else:
                            ww, hh = RW // 2, CEIL // 2
                        outs.append(Out(f"{base}/Items/{rid}/2_{v}{part}.png", ww, hh,
                                        svg=lambda r=rid, v=v, part=part: wall_part_svg(r, v, part).render()))
                else:
                    p = ps[n - 1]
                    k = 0.5 if p.half else 1.0
                    outs.append(Out(f"{base}/Items/{rid}/{n}_{v}.png", int(p.box[2] * k), int(p.box[3] * k),
                                    svg=lambda r=rid, n=n, v=v, k=k: piece_svg(r, n, v, k).render()))
            it[f"room{rid}_piece{n}"] = outs
    return it


if __name__ == "__main__":
    # Quick look: the finished rooms and a half-furnished one as PNG files in the given folder.
    import sys
    d = sys.argv[1] if len(sys.argv) > 1 else "."
    for rid in ROOMS:
        for tag, chosen in (("done", [1] * 12), ("done2", [2] * 12), ("bare", [0] * 12)):
            P.rasterise(composed(rid, chosen).render(), os.path.join(d, f"room{rid}_{tag}.png"), RW // 4, RH // 4,
                        os.path.join(d, f"room{rid}_{tag}.svg"))

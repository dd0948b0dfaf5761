"""Wide pictures for the house ads (Ads/Native/1.png ... 5.png, 1000 x 500): one per promotion of
the game's own features, in the order of the house cards (battles, rooms, photo studio, daily
bonus, new outfits). No text: the card sets the headline beside the picture.

Native layouts may crop the picture to their media box, so every scene fills the whole canvas
and keeps its subject in the middle 80 % of the width.
"""
import os

import pastel as P
import scenery as S
from pastel import circle, ellipse, heart, poly, rrect, star
from render import Out

HERE = os.path.dirname(os.path.abspath(__file__))
DEPENDS = [os.path.join(HERE, "scenery.py")]
W, H = 1000, 500
LW = 4.0        # outlines: a touch heavier than the 1080-wide canvas, the card shows these small
SKIN = "#FFE3D3"
POLE = "#A493B6"      # the soft edge of stands and rails
SKINS = {SKIN: "#D98C88", "#E8B08E": "#B56C5C"}   # skin -> its outline


def _doc():
    return P.Svg(W, H)


# ------------------------------------------------------------------ helpers of this module

def _fill(s, stops, x=0, y=0, w=W, h=H):
    s.add(f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="{s.linear(stops)}"/>')


def _pattern_wall(s, color, dots=None, stripes=None, x0=0, y1=H):
    s.add(f'<rect x="{x0}" y="0" width="{W - x0}" height="{y1}" fill="{color}"/>')
    if stripes:
        pid = s.uid("p")
        s.defs.append(f'<pattern id="{pid}" width="70" height="70" patternUnits="userSpaceOnUse">'
                      f'<rect width="35" height="70" fill="{stripes}" opacity="0.55"/></pattern>')
        s.add(f'<rect x="{x0}" y="0" width="{W - x0}" height="{y1}" fill="url(#{pid})"/>')
    if dots:
        pid = s.uid("p")
        s.defs.append(f'<pattern id="{pid}" width="90" height="90" patternUnits="userSpaceOnUse">'
                      f'<path d="{heart(22, 22, 7)}" fill="{dots}" opacity="0.7"/>'
                      f'<circle cx="67" cy="67" r="5" fill="{dots}" opacity="0.7"/></pattern>')
        s.add(f'<rect x="{x0}" y="0" width="{W - x0}" height="{y1}" fill="url(#{pid})"/>')


def _floor(s, y, color, lines=9, vx=W / 2, x0=-10):
    """Boards from y to the bottom edge, converging on a point above the middle."""
    s.add(f'<rect x="{x0}" y="{y}" width="{W - x0 + 10}" height="{H - y + 10}" '
          f'fill="{s.linear([(0, P.darker(color, 0.08)), (1, color)])}"/>')
    for i in range(1, lines):
        xb = -500 + i * (W + 1000) / lines
        s.path(f"M{vx + (xb - vx) * 0.3:.1f},{y} L{xb:.1f},{H + 10}", stroke=P.darker(color, 0.12), sw=2.5)
    s.path(f"M{x0},{y} H{W + 10}", stroke=P.outline(color), sw=LW + 1)


def _twinkles(s, seed, n, area, colors=(P.WHITE,), rmin=6, rmax=16, avoid=()):
    """Four-pointed sparkles and little dots, kept off the boxes in `avoid`."""
    rnd = P.Rand(seed)
    x0, y0, w, h = area
    placed, tries = 0, 0
    while placed < n and tries < n * 30:
        tries += 1
        x, y, r = x0 + rnd.next() * w, y0 + rnd.next() * h, rnd.uniform(rmin, rmax)
        if any(ax - r < x < ax + aw + r and ay - r < y < ay + ah + r for ax, ay, aw, ah in avoid):
            continue
        c = rnd.choice(colors)
        if rnd.next() < 0.6:
            P.sparkle(s, x, y, r, c, opacity=rnd.uniform(0.65, 0.95))
        else:
            s.add(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r * 0.3:.1f}" fill="{c}" opacity="{rnd.uniform(0.5, 0.9):.2f}"/>')
        placed += 1


def _edge(c):
    """Skin takes a rosy outline: its own deep tone reads as orange at this size."""
    return SKINS.get(c) or P.outline(c)


def _limb(s, d, color, width, edge=None):
    """An arm, a leg or a pole: a round-capped stroke with an outline of its own hue."""
    s.path(d, stroke=edge or _edge(color), sw=width + 2 * LW)
    s.path(d, stroke=color, sw=width)


def _doll(s, x, y, hh, dress, hair, facing=1, skin=SKIN, bun=False):
    """A small fashion doll standing with her feet on y, about hh tall, turned a little towards
    `facing` (+1 right, -1 left): one hand on the hip, the other raised to the rival."""
    k = hh / 300.0

    def X(dx):
        return x + facing * dx * k

    def Y(dy):
        return y - dy * k

    def pts(*p):
        return " ".join(f"{X(a):.1f},{Y(b):.1f}" for a, b in p)

    # Hair behind: a long ponytail or a bun on the back of the head.
    if bun:
        s.shape(circle(X(-14), Y(292), 22 * k), hair, line=LW, k=4)
    else:
        s.shape(f"M{pts((-22, 270))} Q{pts((-70, 230))} {pts((-52, 160))} Q{pts((-30, 200))} {pts((0, 240))} Z",
                hair, line=LW, k=5)
    # Legs, shoes.
    for dx, foot in ((-9, -1), (11, 1)):
        _limb(s, f"M{X(dx):.1f},{Y(110):.1f} L{X(dx + foot * 3):.1f},{Y(10):.1f}", skin, 15 * k)
        s.shape(ellipse(X(dx + foot * 3 + 6), Y(6), 14 * k, 8 * k), P.darker(dress, 0.25), line=LW * 0.8, k=2)
    # Back arm on the hip.
    _limb(s, f"M{pts((-18, 196))} L{pts((-42, 160))} L{pts((-20, 140))}", skin, 11 * k)
    # Dress: bodice and a flared skirt.
    s.shape(f"M{pts((-20, 205))} Q{pts((0, 212))} {pts((20, 205))} L{pts((16, 150))} L{pts((58, 90))} "
            f"Q{pts((0, 70))} {pts((-58, 90))} L{pts((-16, 150))} Z", dress, line=LW, k=7)
    s.path(f"M{pts((-17, 152))} Q{pts((0, 146))} {pts((17, 152))}", stroke=P.WHITE, sw=6 * k, opacity=0.8)
    # Front arm raised towards the rival.
    _limb(s, f"M{pts((16, 198))} Q{pts((48, 206))} {pts((70, 238))}", skin, 11 * k)
    s.shape(circle(X(72), Y(242), 8 * k), skin, line=LW * 0.8, k=2, stroke=_edge(skin))
    # Neck, head, face turned to the facing side.
    _limb(s, f"M{X(0):.1f},{Y(206):.1f} L{X(2):.1f},{Y(222):.1f}", skin, 12 * k)
    s.shape(ellipse(X(4), Y(252), 30 * k, 33 * k), skin, line=LW, k=4, stroke=_edge(skin))
    for ex in (2, 20):
        s.path(ellipse(X(ex), Y(250), 3.6 * k, 5 * k), fill=P.PLUM)
        s.path(circle(X(ex) + 1.2 * k, Y(252), 1.4 * k), fill=P.WHITE)
    s.path(ellipse(X(24), Y(238), 6 * k, 3.5 * k), fill=P.ROSE, opacity=0.45)
    s.path(f"M{pts((8, 234))} Q{pts((13, 230))} {pts((18, 235))}", stroke="#C0506E", sw=2.5 * k)
    # Fringe over the brow, swept to the back.
    s.shape(f"M{pts((-28, 246))} Q{pts((-30, 292))} {pts((6, 288))} Q{pts((36, 284))} {pts((34, 256))} "
            f"Q{pts((14, 274))} {pts((-6, 264))} Q{pts((-18, 258))} {pts((-28, 246))} Z", hair, line=LW, k=4)


def _podium(s, cx, top, rx, h, color):
    s.shape(f"M{cx - rx},{top} V{top + h} A{rx},{rx * 0.22} 0 0 0 {cx + rx},{top + h} V{top} Z",
            P.darker(color, 0.06), line=LW, k=8)
    s.shape(ellipse(cx, top, rx, rx * 0.22), P.lighter(color, 0.35), line=LW, k=5)
    s.path(f"M{cx - rx + 10},{top + h * 0.55} A{rx - 10},{(rx - 10) * 0.22} 0 0 0 {cx + rx - 10},{top + h * 0.55}",
           stroke=P.GOLD, sw=6)


def _burst(s, cx, cy, r):
    """The clash in the middle: a gold burst round a violet disc with a lightning spark."""
    S.glow(s, cx, cy, r * 2.2, P.BUTTER, 0.7)
    s.shape(star(cx, cy, r, inner=0.78, points=14, rot=-90, round_=0.25), P.GOLD, line=LW, k=7)
    s.shape(circle(cx, cy, r * 0.66), P.VIOLET, line=LW, k=7)
    sc = r / 80.0
    bolt = [(10, -52), (-22, 6), (-2, 6), (-12, 52), (24, -10), (4, -10), (18, -52)]
    s.shape(poly([(cx + a * sc, cy + b * sc) for a, b in bolt]), P.BUTTER, line=LW, k=4, stroke=P.outline(P.GOLD))
    s.shine(cx - r * 0.42, cy - r * 0.5, r * 0.34, r * 0.1, 0.5)


def _frame_photo(s, x, y, w, h, rot, backdrop=P.BLUSH, hair="#7A5240", mat=P.WHITE):
    """A photo in a white mat, tilted by rot degrees: a girl's portrait on a soft backdrop."""
    g = s.sub()
    g.shape(rrect(x, y, w, h, 12), mat, line=LW, k=6, stroke=P.outline(P.LILAC))
    ix, iy, iw, ih = x + 14, y + 14, w - 28, h - 28 - (h * 0.12 if mat == P.WHITE else 0)
    inner = g.sub()
    inner.add(f'<rect x="{ix}" y="{iy}" width="{iw}" height="{ih}" fill="{inner.radial([(0, P.lighter(backdrop, 0.5)), (1, backdrop)])}"/>')
    cx, cy, r = ix + iw / 2, iy + ih * 0.48, min(iw, ih) * 0.23
    inner.shape(f"M{cx - r * 1.1},{cy + r * 0.2} Q{cx - r * 1.4},{cy + r * 2.2} {cx - r * 0.7},{cy + r * 2.4} "
                f"H{cx + r * 0.7} Q{cx + r * 1.4},{cy + r * 2.2} {cx + r * 1.1},{cy + r * 0.2} Z", hair, line=3, k=4)
    inner.shape(f"M{cx - r * 1.7},{iy + ih + 4} Q{cx - r * 1.5},{cy + r * 1.35} {cx},{cy + r * 1.3} "
                f"Q{cx + r * 1.5},{cy + r * 1.35} {cx + r * 1.7},{iy + ih + 4} Z", P.ROSE, line=3, k=4)
    inner.shape(ellipse(cx, cy, r * 0.9, r), SKIN, line=3, k=4, stroke=_edge(SKIN))
    for ex in (-0.35, 0.35):
        inner.path(ellipse(cx + ex * r, cy + r * 0.1, r * 0.11, r * 0.15), fill=P.PLUM)
    inner.path(f"M{cx - r * 0.22},{cy + r * 0.5} Q{cx},{cy + r * 0.68} {cx + r * 0.22},{cy + r * 0.5}", stroke="#C0506E", sw=2.5)
    for ex in (-0.55, 0.55):
        inner.path(ellipse(cx + ex * r, cy + r * 0.42, r * 0.18, r * 0.1), fill=P.ROSE, opacity=0.45)
    inner.shape(f"M{cx - r * 0.95},{cy} Q{cx - r},{cy - r * 1.15} {cx},{cy - r * 1.1} Q{cx + r},{cy - r * 1.15} "
                f"{cx + r * 0.95},{cy} Q{cx + r * 0.5},{cy - r * 0.6} {cx - r * 0.1},{cy - r * 0.55} "
                f"Q{cx - r * 0.6},{cy - r * 0.5} {cx - r * 0.95},{cy} Z", hair, line=3, k=4)
    inner.shape(heart(ix + iw * 0.82, iy + ih * 0.18, r * 0.28), P.WHITE, line=0, shade=False, opacity=0.85)
    g.group("".join(inner.body), clip=g.clip(rrect(ix, iy, iw, ih, 6)))
    g.path(rrect(ix, iy, iw, ih, 6), stroke=P.outline(backdrop), sw=2.5)
    s.group("".join(g.body), transform=f"rotate({rot} {x + w / 2} {y + h / 2})")


# ------------------------------------------------------------------ 1: fashion battles

def battles():
    s = _doc()
    _fill(s, [(0, "#7E60B8"), (0.6, "#C9A6E4"), (1, "#F6C9DE")])
    P.bokeh(s, P.Rand(301), 22, (0, 0, W, 340), 12, 44, [P.WHITE, P.GOLD, P.BLUSH], amin=0.2, amax=0.5)
    S.spotlight(s, 240, 250, 400, 110, P.BLUSH, 0.3)
    S.spotlight(s, 760, 750, 400, 110, P.SKY, 0.3)
    # The stage floor.
    s.add(f'<rect x="0" y="380" width="{W}" height="{H - 380}" fill="{s.linear([(0, "#F4A9C8"), (1, "#E88BB4")])}"/>')
    s.shape(f"M380,{H + 10} L450,380 H550 L620,{H + 10} Z", "#FFC4DA", line=LW, k=6)
    s.path(f"M-10,380 H{W + 10}", stroke=P.GOLD, sw=8)
    _podium(s, 250, 395, 120, 60, P.BLUSH)
    _podium(s, 750, 395, 120, 60, P.SKY)
    S.glow(s, 250, 395, 150, P.WHITE, 0.4)
    S.glow(s, 750, 395, 150, P.WHITE, 0.4)
    _doll(s, 250, 397, 300, "#FF8FB8", "#7A5240", facing=1)
    _doll(s, 750, 397, 300, "#A98BFF", "#F5D48A", facing=-1, skin="#E8B08E", bun=True)
    _burst(s, 500, 215, 82)
    for x, y, r, c, a in ((395, 120, 16, P.ROSE, -15), (420, 330, 12, P.ROSE, 10), (600, 110, 14, P.VIOLET, 15),
                          (590, 335, 12, P.VIOLET, -10), (130, 150, 13, P.ROSE, -20), (870, 170, 13, P.VIOLET, 18)):
        s.group(f'<path d="{heart(0, 0, r)}" fill="{P.lighter(c, 0.35)}" stroke="{P.outline(c)}" stroke-width="3" '
                f'stroke-linejoin="round"/>', transform=f"translate({x},{y}) rotate({a})")
    _twinkles(s, 302, 22, (0, 0, W, 370), (P.WHITE, P.BUTTER),
              avoid=((170, 80, 170, 320), (670, 80, 170, 320), (400, 115, 200, 200)))
    return s


# ------------------------------------------------------------------ 2: your own rooms

def _window(s, x, y, w, h, curtains=P.MINT):
    """A sash window with a sunny view, tied-back curtains and a rod; sized for this canvas."""
    s.shape(rrect(x - 12, y - 12, w + 24, h + 24, 20), P.WHITE, line=LW, k=6)
    view = s.sub()
    _fill(view, [(0, "#BFE3FF"), (1, "#FFF1F4")], x, y, w, h)
    S.cloud(view, x + w * 0.3, y + h * 0.3, 0.3)
    view.shape(f"M{x - 10},{y + h + 10} V{y + h * 0.78} Q{x + w * 0.3},{y + h * 0.6} {x + w * 0.6},{y + h * 0.76} "
               f"Q{x + w * 0.8},{y + h * 0.68} {x + w + 10},{y + h * 0.74} V{y + h + 10} Z", "#BDEBCB", line=3, k=4)
    view.shape(circle(x + w * 0.78, y + h * 0.28, 16), "#FFE07A", line=3, k=3)
    s.group("".join(view.body), clip=s.clip(rrect(x, y, w, h, 12)))
    s.path(f"M{x + w / 2},{y} V{y + h} M{x},{y + h / 2} H{x + w}", stroke=P.WHITE, sw=10)
    s.path(rrect(x, y, w, h, 12), stroke=P.outline(P.WHITE), sw=LW * 0.8)
    for side in (-1, 1):
        ex = x - 26 if side < 0 else x + w + 26       # the curtain's outer edge
        ix = ex - side * 52                           # its inner edge at the rod
        d = (f"M{ex},{y - 22} H{ix} Q{ix - side * 10},{y + h * 0.45} {ex - side * 18},{y + h * 0.62} "
             f"Q{ex - side * 22},{y + h * 0.85} {ex - side * 30},{y + h + 34} H{ex + side * 4} Z")
        s.shape(d, curtains, line=LW, k=6)
        s.shape(rrect(ex - side * 18 - 12, y + h * 0.6 - 6, 24, 12, 6), P.ROSE, line=2.5, k=2)
    s.shape(rrect(x - 50, y - 34, w + 100, 18, 9), P.lighter(P.VIOLET, 0.55), line=LW, k=3)


def _sofa(s, cx, floor, w, color):
    h = w * 0.5
    x0 = cx - w / 2
    for lx in (x0 + 34, x0 + w - 34):
        _limb(s, f"M{lx},{floor - 12} V{floor}", P.darker(color, 0.3), 10)
    s.shape(rrect(x0 + 26, floor - h, w - 52, h * 0.62, 36), color, line=LW, k=8)
    s.shape(rrect(x0 + 18, floor - h * 0.45, w - 36, h * 0.34, 24), P.lighter(color, 0.25), line=LW, k=6)
    for side in (-1, 1):
        s.shape(rrect(cx + side * (w / 2 - 30) - 32, floor - h * 0.66, 64, h * 0.6, 30), color, line=LW, k=7)
    for dx, c, rot in ((-w * 0.19, P.BLUSH, -8), (w * 0.19, P.BUTTER, 7)):
        g = s.sub()
        g.shape(rrect(cx + dx - 42, floor - h * 0.82, 84, 64, 24), c, line=LW, k=5)
        g.shape(heart(cx + dx, floor - h * 0.82 + 32, 11), P.WHITE, line=0, shade=False, opacity=0.7)
        s.group("".join(g.body), transform=f"rotate({rot} {cx + dx} {floor - h * 0.7})")
    s.shine(x0 + 50, floor - h + 12, w * 0.22, 8, 0.5)


def _side_table(s, cx, floor):
    s.shape(ellipse(cx, floor, 30, 7), "#E7C3A8", line=3, k=2)
    _limb(s, f"M{cx},{floor - 62} V{floor}", "#E7C3A8", 7)
    s.shape(ellipse(cx, floor - 64, 50, 12), "#F3DCC8", line=LW, k=4)
    # A mug with steam and a little stack of books.
    s.shape(rrect(cx + 4, floor - 100, 28, 30, 8), P.ROSE, line=3, k=3)
    s.path(f"M{cx + 32},{floor - 92} q11,0 11,7 q0,7 -11,7", stroke=P.outline(P.ROSE), sw=4)
    s.path(f"M{cx + 12},{floor - 108} q-6,-8 0,-16 M{cx + 24},{floor - 108} q-6,-8 0,-16", stroke=P.WHITE, sw=3.5,
           opacity=0.9)
    s.shape(rrect(cx - 40, floor - 82, 44, 12, 4), P.SKY, line=2.5, k=2)
    s.shape(rrect(cx - 36, floor - 94, 38, 12, 4), P.MINT, line=2.5, k=2)


def _cat(s, x, y):
    edge = "#B9A3C6"
    s.path(f"M{x + 40},{y + 4} q30,0 22,-22", stroke=edge, sw=12)
    s.path(f"M{x + 40},{y + 4} q30,0 22,-22", stroke=P.WHITE, sw=6)
    s.shape(ellipse(x, y, 46, 18), P.WHITE, line=LW, k=4, stroke=edge)
    s.shape(circle(x - 32, y - 10, 17), P.WHITE, line=LW, k=3, stroke=edge)
    for ex in (-9, 7):
        s.shape(poly([(x - 32 + ex - 6, y - 20), (x - 32 + ex, y - 34), (x - 32 + ex + 6, y - 21)]), P.WHITE, line=3,
                shade=False, stroke=edge)
    s.path(f"M{x - 41},{y - 9} q3,3 6,0 M{x - 30},{y - 9} q3,3 6,0", stroke="#8D6E97", sw=2.2)
    s.path(ellipse(x - 45, y - 3, 4, 2.5), fill=P.ROSE, opacity=0.5)


def rooms():
    s = _doc()
    corner, base = 200, 370
    # Back wall, then the side wall in perspective, then the floor.
    _pattern_wall(s, "#FFEADB", stripes="#FFE0CC", x0=corner, y1=base)
    side = f"M-10,-70 L{corner},0 V{base} L-10,{base + 76} Z"
    s.add(f'<path d="{side}" fill="{s.linear([(0, "#F5CBC0", 1), (1, "#FBE0D6", 1)], x2=1, y2=0)}"/>')
    floor = f"M-10,{base + 76} L{corner},{base} H{W + 10} V{H + 10} H-10 Z"
    s.add(f'<path d="{floor}" fill="{s.linear([(0, "#EBCBB3"), (1, "#F5DECB")])}"/>')
    boards = s.sub()
    for i in range(-6, 14):
        xb = corner + i * 100
        boards.path(f"M{corner + (xb - corner) * 0.3:.1f},{base} L{xb + (xb - corner) * 0.5:.1f},{H + 10}",
                    stroke="#E2BDA3", sw=2.5)
    s.group("".join(boards.body), clip=s.clip(floor))
    s.path(f"M-10,{base + 76} L{corner},{base} H{W + 10}", stroke=P.outline("#F5DECB"), sw=LW + 1)
    s.path(f"M{corner},0 V{base}", stroke=P.darker("#F5CBC0", 0.15), sw=LW)
    S.string_lights(s, corner, 10, W + 10, 10, 12, 12)
    _window(s, 320, 90, 170, 150)
    # A frame and a small shelf on the side wall, drawn flat then leaned into its perspective.
    side_art = s.sub()
    S.frame(side_art, 0, 0, 100, 120, P.SKY, art=1)
    s.group("".join(side_art.body), transform="translate(64,104) skewY(-12) scale(0.8,1)")
    side_plant = s.sub()
    S.plant(side_plant, 0, 0, 0.5, pot=P.BLUSH)
    s.group("".join(side_plant.body), transform="translate(150,438)")
    # Back wall art over the sofa, then the floor: rug, sofa, lamp, side table, the cat.
    S.frame(s, 600, 70, 86, 96, P.PEACH, art=0)
    S.frame(s, 712, 92, 76, 76, P.LILAC, art=2)
    S.rug(s, 640, 452, 260, 34, P.LILAC)
    _sofa(s, 690, 412, 300, P.SKY)
    S.lamp(s, 910, 432, 0.62)
    _side_table(s, 365, 420)
    _cat(s, 520, 456)
    P.bokeh(s, P.Rand(311), 10, (corner, 0, W - corner, 300), 14, 40, [P.WHITE, P.BUTTER], amin=0.2, amax=0.45)
    return s


# ------------------------------------------------------------------ 3: photo studio

def _camera(s, cx, cy, w):
    """A front-on camera on a tripod, the flash firing."""
    h = w * 0.66
    k = w / 220.0
    legs = [(cx - 70 * k, 470), (cx, 480), (cx + 70 * k, 470)]
    for lx, ly in legs:
        _limb(s, f"M{cx:.1f},{cy + h * 0.45:.1f} L{lx:.1f},{ly}", "#C9BCD6", 9 * k, edge=POLE)
    s.shape(rrect(cx - 20 * k, cy + h * 0.4, 40 * k, 24 * k, 8 * k), "#B9AFC2", line=LW, k=3)
    # Body with the viewfinder hump and the flash.
    s.shape(rrect(cx - w * 0.22, cy - h * 0.62, w * 0.44, h * 0.26, 14 * k), "#9FC8F5", line=LW, k=4,
            stroke=P.outline(P.VIOLET))
    s.shape(rrect(cx - w / 2, cy - h / 2, w, h, 30 * k), P.SKY, line=LW, k=8, stroke=P.outline(P.VIOLET))
    s.path(f"M{cx - w / 2 + 4},{cy - h * 0.1} H{cx + w / 2 - 4}", stroke="#A9CBF2", sw=16 * k)
    s.shape(circle(cx, cy + 4 * k, h * 0.42), P.WHITE, line=LW, k=4, stroke=P.outline(P.VIOLET))
    s.shape(circle(cx, cy + 4 * k, h * 0.32), P.LILAC, line=LW, k=5, stroke=P.outline(P.VIOLET))
    s.shape(circle(cx, cy + 4 * k, h * 0.2), P.VIOLET, line=LW, k=4)
    s.path(circle(cx - h * 0.07, cy - h * 0.05, h * 0.06), fill=P.WHITE, opacity=0.9)
    s.path(circle(cx + h * 0.08, cy + h * 0.1, h * 0.03), fill=P.WHITE, opacity=0.8)
    s.shape(circle(cx + w * 0.36, cy - h * 0.3, 9 * k), P.ROSE, line=3, k=2)
    fx, fy = cx - w * 0.32, cy - h * 0.3
    s.shape(rrect(fx - 20 * k, fy - 11 * k, 40 * k, 22 * k, 6 * k), P.BUTTER, line=3, k=3, stroke=P.outline(P.GOLD))
    S.glow(s, fx, fy, 90 * k, P.WHITE, 0.9)
    S.rays(s, fx, fy, 10, 110 * k, P.WHITE, a=0.5, width=0.08)
    P.sparkle(s, fx, fy, 34 * k, P.WHITE, 1.0)
    s.shine(cx - w * 0.42, cy - h * 0.42, w * 0.2, 9 * k, 0.55)


def photo_studio():
    s = _doc()
    _fill(s, [(0, "#E9DDFB"), (1, "#FBEFF5")])
    _floor(s, 405, "#E9D8EE", lines=10)
    P.bokeh(s, P.Rand(321), 14, (0, 0, W, 380), 14, 42, [P.WHITE, P.BLUSH], amin=0.25, amax=0.5)
    # The paper backdrop: a roll on two stands, the sheet sweeping onto the floor.
    for x in (405, 865):
        _limb(s, f"M{x},40 V440", "#D2C6DE", 8, edge=POLE)
        _limb(s, f"M{x - 34},444 L{x},400 L{x + 34},444", "#D2C6DE", 7, edge=POLE)
    sheet = "M420,58 H850 V370 Q850,440 900,452 H370 Q420,440 420,370 Z"
    s.shape(sheet, P.BLUSH, line=LW, k=10, stroke=P.outline(P.ROSE))
    s.add(f'<path d="{sheet}" fill="{s.radial([(0, P.WHITE, 0.55), (1, P.WHITE, 0)], cx=0.5, cy=0.45, r=0.55)}"/>')
    s.shape(rrect(390, 38, 490, 36, 18), P.lighter(P.ROSE, 0.3), line=LW, k=5)
    s.shine(410, 44, 120, 8, 0.5)
    # A softbox on the right, lighting the set.
    S.glow(s, 900, 170, 150, P.BUTTER, 0.6)
    _limb(s, "M935,200 V440", "#D2C6DE", 8, edge=POLE)
    _limb(s, "M905,446 L935,410 L965,446", "#D2C6DE", 7, edge=POLE)
    box = s.sub()
    box.shape("M890,110 L960,80 V270 L890,240 Z", "#D8CDE6", line=LW, k=4, stroke=POLE)
    box.shape(rrect(860, 100, 48, 150, 14), P.WHITE, line=LW, k=5, stroke=P.outline(P.LILAC))
    box.shape(rrect(868, 112, 32, 126, 10), P.BUTTER, line=0, shade=False, opacity=0.7)
    box.shine(872, 120, 8, 40, 0.8)
    s.group("".join(box.body), transform="rotate(-8 910 175)")
    # On the set: the framed photo on an easel, a star cushion.
    _limb(s, "M600,440 L640,190 L680,440 M640,190 V445", "#E2B894", 9)
    _frame_photo(s, 555, 130, 170, 200, 5)
    s.shape(star(780, 420, 36, inner=0.55, round_=0.22), P.BUTTER, line=LW, k=5, stroke=P.outline(P.GOLD))
    # The camera in front on the left, a second photo drying on the floor by it.
    _camera(s, 230, 235, 230)
    _frame_photo(s, 60, 360, 90, 100, -10, backdrop=P.SKY, hair="#F5D48A")
    _twinkles(s, 322, 16, (0, 0, W, 400), (P.WHITE, P.GOLD), avoid=((100, 110, 270, 360), (540, 110, 200, 240)))
    return s


# ------------------------------------------------------------------ 4: daily bonus

def _calendar(s, x, y, w, h, rot):
    """A week's page: the first days ticked, today golden, the rest to come."""
    g = s.sub()
    g.shape(rrect(x + 8, y + 10, w, h, 22), P.darker(P.LILAC, 0.06), line=LW, k=0, shade=False, stroke=POLE)
    g.shape(rrect(x, y, w, h, 22), P.WHITE, line=LW, k=7, stroke=POLE)
    head = f"M{x},{y + 60} V{y + 22} A22,22 0 0 1 {x + 22},{y} H{x + w - 22} A22,22 0 0 1 {x + w},{y + 22} V{y + 60} Z"
    g.shape(head, P.ROSE, line=LW, k=5)
    g.shine(x + 20, y + 12, w * 0.3, 8, 0.45)
    for rx in (x + w * 0.28, x + w * 0.72):
        g.shape(rrect(rx - 8, y - 20, 16, 40, 8), "#D8CDE6", line=3, k=3, stroke="#8D6E97")
    cols, cw, ch = 4, (w - 40) / 4, (h - 90) / 2
    for i in range(7):
        r_, c_ = divmod(i, cols)
        if r_ == 1:
            c_ += 0.5
        cx, cy = x + 20 + cw * (c_ + 0.5), y + 78 + ch * (r_ + 0.5)
        rad = min(cw, ch) * 0.4
        if i < 3:
            g.shape(circle(cx, cy, rad), P.MINT, line=3, k=3, stroke=P.outline(P.TEAL))
            g.path(f"M{cx - rad * 0.45},{cy + rad * 0.02} L{cx - rad * 0.1},{cy + rad * 0.38} L{cx + rad * 0.5},{cy - rad * 0.35}",
                   stroke=P.TEAL, sw=6)
        elif i == 3:
            S.glow(g, cx, cy, rad * 2.2, P.GOLD, 0.5)
            g.shape(circle(cx, cy, rad * 1.08), P.BUTTER, line=3, k=3, stroke=P.outline(P.GOLD))
            g.shape(star(cx, cy + 1, rad * 0.7, inner=0.5, round_=0.2), P.GOLD, line=2.5, k=2)
        elif i == 6:
            g.shape(circle(cx, cy, rad), P.BLUSH, line=3, k=3, stroke=P.outline(P.ROSE))
            g.shape(heart(cx, cy, rad * 0.45), P.ROSE, line=0, shade=False)
        else:
            g.shape(circle(cx, cy, rad), "#F1EAF8", line=3, k=3, stroke="#B9A3C6")
    s.group("".join(g.body), transform=f"rotate({rot} {x + w / 2} {y + h / 2})")


def _gift(s, cx, base, w, h):
    """The gift box with its lid popped off and light pouring out."""
    top = base - h
    S.glow(s, cx, top, w * 1.1, P.BUTTER, 0.85)
    beam = s.linear([(0, P.BUTTER, 0.0), (0.7, P.BUTTER, 0.75), (1, P.WHITE, 0.9)], x1=0, y1=0, x2=0, y2=1)
    s.path(f"M{cx - w * 0.42},{top} L{cx - w * 0.85},{top - h * 1.3} H{cx + w * 0.85} L{cx + w * 0.42},{top} Z", fill=beam)
    s.shape(ellipse(cx, base + 6, w * 0.62, 16), "#E9B9C9", line=0, shade=False, opacity=0.6)
    s.shape(rrect(cx - w / 2, top, w, h, 22), P.BLUSH, line=LW, k=10, stroke=P.outline(P.ROSE))
    s.shape(rrect(cx - 22, top, 44, h, 6), P.GOLD, line=LW, k=5)
    s.shape(heart(cx - w * 0.28, top + h * 0.5, 16), P.WHITE, line=0, shade=False, opacity=0.7)
    s.shape(heart(cx + w * 0.3, top + h * 0.62, 11), P.WHITE, line=0, shade=False, opacity=0.6)
    # The lid, tilted up and to the right, with its bow.
    lid = s.sub()
    lw_, lh = w * 1.1, 52
    lx, ly = cx - lw_ / 2, top - 120
    for side in (-1, 1):
        lid.group(f'<path d="{ellipse(0, 0, 40, 22)}" fill="{P.GOLD}" stroke="{P.outline(P.GOLD)}" stroke-width="{LW}"/>'
                  f'<path d="{ellipse(-side * 4, 2, 20, 9)}" fill="{P.darker(P.GOLD, 0.15)}"/>',
                  transform=f"translate({cx + side * 34},{ly - 14}) rotate({side * -28})")
        lid.shape(f"M{cx + side * 6},{ly + 4} Q{cx + side * 24},{ly + 34} {cx + side * 40},{ly + 44} "
                  f"L{cx + side * 22},{ly + 48} Q{cx + side * 10},{ly + 30} {cx},{ly + 4} Z", P.GOLD, line=3, k=2)
    lid.shape(rrect(lx, ly, lw_, lh, 18), P.ROSE, line=LW, k=6)
    lid.shape(rrect(cx - 24, ly, 48, lh, 6), P.GOLD, line=LW, k=4)
    lid.shape(circle(cx, ly - 10, 16), P.GOLD, line=LW, k=3)
    lid.shine(lx + 18, ly + 10, lw_ * 0.25, 8, 0.5)
    s.group("".join(lid.body), transform=f"rotate(14 {cx} {ly + lh / 2})")


def _coin(s, x, y, r):
    s.shape(circle(x, y, r), P.GOLD, line=LW, k=4)
    s.path(circle(x, y, r * 0.68), stroke=P.darker(P.GOLD, 0.12), sw=3)
    s.shape(heart(x, y + 1, r * 0.36), P.BUTTER, line=0, shade=False)
    s.shine(x - r * 0.6, y - r * 0.6, r * 0.5, r * 0.2, 0.6)


def _key(s, x, y, sc, rot):
    g = s.sub()
    g.shape(circle(0, 0, 22 * sc), P.GOLD, line=LW, k=4)
    g.path(circle(0, 0, 9 * sc), fill=P.BUTTER)
    g.shape(rrect(18 * sc, -7 * sc, 60 * sc, 14 * sc, 6 * sc), P.GOLD, line=LW, k=3)
    g.shape(rrect(58 * sc, 2 * sc, 12 * sc, 20 * sc, 4 * sc), P.GOLD, line=LW, k=2)
    g.shape(rrect(40 * sc, 2 * sc, 10 * sc, 14 * sc, 4 * sc), P.GOLD, line=LW, k=2)
    s.group("".join(g.body), transform=f"translate({x},{y}) rotate({rot})")


def daily_bonus():
    s = _doc()
    _fill(s, [(0, "#FFD9E6"), (0.6, "#FFEBDD"), (1, "#FFF3CF")])
    S.rays(s, 560, 250, 18, 700, P.WHITE, a=0.45, width=0.09)
    P.bokeh(s, P.Rand(331), 18, (0, 0, W, H), 14, 50, [P.WHITE, P.BUTTER, P.BLUSH], amin=0.25, amax=0.5)
    # A soft table top for the gift and the page to sit on.
    s.shape(f"M-10,420 Q500,395 {W + 10},420 V{H + 10} H-10 Z", "#F6C6D6", line=LW, k=0, shade=False,
            stroke=P.outline("#F6C6D6"))
    s.path(f"M-10,440 Q500,415 {W + 10},440", stroke=P.WHITE, sw=5, opacity=0.6)
    _calendar(s, 95, 120, 250, 275, -7)
    _gift(s, 590, 425, 250, 190)
    _coin(s, 465, 130, 28)
    _coin(s, 730, 105, 24)
    _key(s, 800, 205, 0.9, -30)
    for x, y, r, c in ((520, 70, 18, P.ROSE), (655, 50, 14, P.VIOLET), (860, 330, 20, P.ROSE)):
        s.shape(heart(x, y, r), P.lighter(c, 0.3), line=3, k=3)
    s.shape(star(870, 110, 34, inner=0.5, round_=0.2), P.GOLD, line=LW, k=4)
    S.confetti(s, P.Rand(332), 9, (380, 10, 120, 200))
    S.confetti(s, P.Rand(334), 10, (760, 10, 220, 280))
    _twinkles(s, 333, 18, (0, 0, W, 400), (P.WHITE, P.GOLD),
              avoid=((70, 90, 300, 320), (450, 150, 290, 280)))
    return s


# ------------------------------------------------------------------ 5: new outfits

def _hanger(s, cx, rail):
    s.path(f"M{cx},{rail + 20} V{rail + 8} A8,8 0 1 1 {cx + 8},{rail}", stroke="#9C8AA8", sw=4)
    s.path(f"M{cx},{rail + 20} L{cx - 36},{rail + 40} H{cx + 36} Z", stroke=P.outline(P.GREY), sw=8)
    s.path(f"M{cx},{rail + 20} L{cx - 36},{rail + 40} H{cx + 36} Z", stroke="#EEE6F3", sw=4)


def _garment(s, kind, cx, y0, c):
    """One outfit on its hanger, y0 at the shoulders; five silhouettes so the rack reads as variety."""
    lc = P.outline(c)
    if kind == "aline":
        d = (f"M{cx - 24},{y0} Q{cx},{y0 + 12} {cx + 24},{y0} L{cx + 26},{y0 + 70} L{cx + 62},{y0 + 220} "
             f"Q{cx},{y0 + 236} {cx - 62},{y0 + 220} L{cx - 26},{y0 + 70} Z")
        s.shape(d, c, line=LW, k=7)
        s.path(f"M{cx - 27},{y0 + 70} Q{cx},{y0 + 78} {cx + 27},{y0 + 70}", stroke=P.WHITE, sw=8)
        s.shape(heart(cx, y0 + 73, 10), P.ROSE, line=2.5, k=2)
    elif kind == "gown":
        d = (f"M{cx - 20},{y0 + 4} Q{cx},{y0 + 14} {cx + 20},{y0 + 4} L{cx + 18},{y0 + 72} "
             f"Q{cx + 96},{y0 + 150} {cx + 84},{y0 + 250} Q{cx + 62},{y0 + 238} {cx + 42},{y0 + 256} "
             f"Q{cx + 20},{y0 + 240} {cx},{y0 + 258} Q{cx - 20},{y0 + 240} {cx - 42},{y0 + 256} "
             f"Q{cx - 62},{y0 + 238} {cx - 84},{y0 + 250} Q{cx - 96},{y0 + 150} {cx - 18},{y0 + 72} Z")
        s.shape(d, c, line=LW, k=8)
        for dx, dy in ((-34, 150), (22, 130), (-8, 200), (46, 210), (-50, 222)):
            P.sparkle(s, cx + dx, y0 + dy, 9, P.WHITE, 0.9)
        s.path(f"M{cx - 19},{y0 + 70} Q{cx},{y0 + 80} {cx + 19},{y0 + 70}", stroke=P.GOLD, sw=6)
    elif kind == "slip":
        s.path(f"M{cx - 16},{y0 + 34} L{cx - 20},{y0} M{cx + 16},{y0 + 34} L{cx + 20},{y0}", stroke=lc, sw=4)
        d = (f"M{cx - 26},{y0 + 34} Q{cx},{y0 + 46} {cx + 26},{y0 + 34} Q{cx + 22},{y0 + 120} {cx + 40},{y0 + 236} "
             f"Q{cx},{y0 + 248} {cx - 40},{y0 + 236} Q{cx - 22},{y0 + 120} {cx - 26},{y0 + 34} Z")
        s.shape(d, c, line=LW, k=6)
        s.path(f"M{cx + 20},{y0 + 120} Q{cx + 30},{y0 + 180} {cx + 28},{y0 + 236}", stroke=P.WHITE, sw=4, opacity=0.7)
    elif kind == "shirt":
        # A puff-sleeve blouse over a pleated skirt on the same hanger.
        s.shape(f"M{cx - 30},{y0 + 170} H{cx + 30} L{cx + 56},{y0 + 250} Q{cx},{y0 + 262} {cx - 56},{y0 + 250} Z",
                P.SKY, line=LW, k=6)
        for dx in (-32, -12, 12, 32):
            s.path(f"M{cx + dx * 0.55},{y0 + 176} L{cx + dx},{y0 + 250}", stroke=P.outline(P.SKY), sw=2.5)
        d = (f"M{cx - 24},{y0} Q{cx},{y0 + 14} {cx + 24},{y0} L{cx + 48},{y0 + 10} Q{cx + 66},{y0 + 40} {cx + 50},{y0 + 64} "
             f"L{cx + 32},{y0 + 56} L{cx + 34},{y0 + 150} Q{cx},{y0 + 160} {cx - 34},{y0 + 150} L{cx - 32},{y0 + 56} "
             f"L{cx - 50},{y0 + 64} Q{cx - 66},{y0 + 40} {cx - 48},{y0 + 10} Z")
        s.shape(d, c, line=LW, k=6)
        s.shape(f"M{cx},{y0 + 22} L{cx - 20},{y0 + 10} Q{cx - 24},{y0 + 26} {cx - 20},{y0 + 36} Z", P.ROSE, line=3, k=2)
        s.shape(f"M{cx},{y0 + 22} L{cx + 20},{y0 + 10} Q{cx + 24},{y0 + 26} {cx + 20},{y0 + 36} Z", P.ROSE, line=3, k=2)
        s.shape(circle(cx, y0 + 22, 6), P.ROSE, line=2.5, k=1)
    elif kind == "dots":
        d = (f"M{cx - 22},{y0} Q{cx},{y0 + 12} {cx + 22},{y0} L{cx + 44},{y0 + 12} L{cx + 52},{y0 + 40} L{cx + 30},{y0 + 46} "
             f"L{cx + 34},{y0 + 110} Q{cx + 52},{y0 + 150} {cx + 50},{y0 + 196} Q{cx},{y0 + 210} {cx - 50},{y0 + 196} "
             f"Q{cx - 52},{y0 + 150} {cx - 34},{y0 + 110} L{cx - 30},{y0 + 46} L{cx - 52},{y0 + 40} L{cx - 44},{y0 + 12} Z")
        s.shape(d, c, line=LW, k=6)
        cid = s.clip(d)
        dots = "".join(f'<circle cx="{cx + dx}" cy="{y0 + dy}" r="6" fill="#FFFFFF" opacity="0.85"/>'
                       for dy in range(30, 210, 32) for dx in range(-60 + (dy // 32 % 2) * 16, 70, 32))
        s.group(dots, clip=cid)
        s.path(f"M{cx - 34},{y0 + 110} Q{cx},{y0 + 120} {cx + 34},{y0 + 110}", stroke=P.ROSE, sw=7)


def _hat_box(s, cx, base, w):
    h = w * 0.62
    s.shape(f"M{cx - w / 2},{base - h} V{base - 10} A{w / 2},{w * 0.12} 0 0 0 {cx + w / 2},{base - 10} V{base - h} Z",
            P.MINT, line=LW, k=7)
    s.path(f"M{cx - w / 2},{base - h * 0.45} A{w / 2},{w * 0.12} 0 0 0 {cx + w / 2},{base - h * 0.45}", stroke=P.WHITE, sw=10)
    s.shape(ellipse(cx, base - h, w / 2 + 6, w * 0.13), P.lighter(P.MINT, 0.3), line=LW, k=4)
    s.shape(f"M{cx},{base - h} C{cx - 40},{base - h - 46} {cx - 60},{base - h - 6} {cx - 14},{base - h + 2} Z", P.ROSE, line=3, k=3)
    s.shape(f"M{cx},{base - h} C{cx + 40},{base - h - 46} {cx + 60},{base - h - 6} {cx + 14},{base - h + 2} Z", P.ROSE, line=3, k=3)
    s.shape(circle(cx, base - h, 9), P.ROSE, line=3, k=2)


def _heel(s, x, base, c, flip=1):
    """A pump seen from the side, toe to the left (flip=-1: to the right)."""
    def p(dx, dy):
        return f"{x + flip * dx:.1f},{base + dy:.1f}"
    d = (f"M{p(-38, -2)} Q{p(-42, -16)} {p(-26, -19)} Q{p(-10, -21)} {p(4, -28)} Q{p(14, -20)} {p(26, -40)} "
         f"L{p(32, -40)} L{p(30, -30)} L{p(28, 0)} L{p(21, 0)} L{p(20, -19)} Q{p(2, -4)} {p(-12, -1)} Z")
    s.shape(d, c, line=LW, k=3)
    s.shape(circle(x + flip * -14, base - 19, 5), P.WHITE, line=0, shade=False, opacity=0.9)


def new_outfits():
    s = _doc()
    _pattern_wall(s, "#EFE4FF", dots=P.WHITE, y1=410)
    _floor(s, 410, "#FBDCE8", lines=10)
    S.glow(s, 500, 250, 380, P.WHITE, 0.6)
    S.glow(s, 500, 455, 300, P.WHITE, 0.7)
    s.shape(ellipse(500, 458, 300, 30), P.lighter(P.ROSE, 0.62), line=LW, k=5)
    # The rack: a rail on two posts with wheeled feet.
    rail, x0, x1 = 70, 215, 785
    for x in (x0, x1):
        _limb(s, f"M{x},{rail} V440", "#E9E2EF", 10, edge=POLE)
        _limb(s, f"M{x - 34},440 H{x + 34}", "#E9E2EF", 10, edge=POLE)
        for wx in (x - 30, x + 30):
            s.shape(circle(wx, 452, 8), "#D2C6DE", line=3, k=2)
    _limb(s, f"M{x0 - 14},{rail} H{x1 + 14}", "#E9E2EF", 10, edge=POLE)
    outfits = [("aline", P.BLUSH), ("shirt", P.BUTTER), ("gown", P.LILAC), ("dots", P.MINT), ("slip", P.PEACH)]
    for i, (kind, c) in enumerate(outfits):
        cx = 290 + i * 105
        _hanger(s, cx, rail)
        _garment(s, kind, cx, rail + 40, c)
    # Something new: a big star bursting with sparkles.
    S.glow(s, 865, 120, 150, P.BUTTER, 0.85)
    S.rays(s, 865, 120, 12, 150, P.WHITE, a=0.6, width=0.1)
    s.shape(star(865, 124, 70, inner=0.5, round_=0.22), P.GOLD, line=LW, k=7)
    s.shine(832, 92, 30, 10, 0.6)
    for x, y, r in ((790, 60, 14), (945, 200, 12), (930, 40, 10), (800, 205, 9)):
        P.sparkle(s, x, y, r, P.WHITE, 0.95)
    _hat_box(s, 110, 445, 130)
    _heel(s, 870, 446, P.ROSE)
    _heel(s, 915, 456, P.ROSE)
    s.shape(heart(80, 300, 15), P.lighter(P.ROSE, 0.3), line=3, k=3)
    _twinkles(s, 341, 18, (0, 0, W, 400), (P.WHITE, P.GOLD), avoid=((200, 50, 600, 380), (780, 40, 170, 170)))
    return s


PROMOS = [battles, rooms, photo_studio, daily_bonus, new_outfits]   # in the order of the house cards


def items():
    return {f"promo{i + 1}": [Out(f"Ads/Native/{i + 1}.png", W, H, svg=lambda fn=fn: fn().render())]
            for i, fn in enumerate(PROMOS)}

"""Scenery pieces for the backgrounds, hint pictures and theme cards, all in the house style of
pastel.py (flat fill, one soft shade, outline of the same hue). Coordinates are those of the
1080 x 1920 canvas; every piece takes its position and size so scenes compose freely.
"""
import math

import pastel as P
from pastel import circle, ellipse, heart, poly, rrect, star

W, H = 1080, 1920


def union(svg, ds, fill, line=P.LINE, stroke=None, opacity=1.0):
    """Several overlapping shapes drawn as one silhouette with a single outline."""
    edge = stroke or P.outline(fill)
    inner = "".join(f'<path d="{d}" fill="{edge}" stroke="{edge}" stroke-width="{2 * line:.1f}" '
                    f'stroke-linejoin="round"/>' for d in ds)
    inner += "".join(f'<path d="{d}" fill="{fill}"/>' for d in ds)
    svg.group(inner, opacity=opacity)


def sky(svg, stops, x=0, y=0, w=W, h=H):
    svg.add(f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="{svg.linear(stops)}"/>')


def glow(svg, cx, cy, r, color, a=0.6):
    g = svg.radial([(0, color, a), (0.5, color, a * 0.45), (1, color, 0)])
    svg.add(f'<circle cx="{cx:.1f}" cy="{cy:.1f}" r="{r:.1f}" fill="{g}"/>')


def rays(svg, cx, cy, n, length, color, a=0.22, width=0.11, phase=0.0):
    """Soft light rays fanning out of (cx, cy)."""
    g = svg.radial([(0, color, a), (1, color, 0)], cx=cx, cy=cy, r=length, units="userSpaceOnUse")
    for i in range(n):
        t = phase + 2 * math.pi * i / n
        p1 = (cx + length * math.cos(t - width), cy + length * math.sin(t - width))
        p2 = (cx + length * math.cos(t + width), cy + length * math.sin(t + width))
        svg.path(poly([(cx, cy), p1, p2]), fill=g)


def cloud(svg, cx, cy, s, fill=P.WHITE, opacity=0.95):
    ds = [circle(cx - 70 * s, cy + 10 * s, 45 * s), circle(cx - 15 * s, cy - 25 * s, 62 * s),
          circle(cx + 50 * s, cy - 5 * s, 50 * s), circle(cx + 95 * s, cy + 18 * s, 34 * s),
          rrect(cx - 110 * s, cy + 5 * s, 240 * s, 50 * s, 25 * s)]
    union(svg, ds, fill, stroke=P.mix(fill, P.SKY, 0.0) if fill != P.WHITE else "#C9D8F0", opacity=opacity)


def hills(svg, y, amp, fill, seed=1, n=5, bottom=H):
    rnd = P.Rand(seed)
    pts = [(-40, y)]
    for i in range(1, n + 1):
        pts.append((-40 + i * (W + 80) / n, y - amp * (0.4 + 0.6 * rnd.next())))
    d = f"M-60,{bottom + 10} L-60,{y:.1f} "
    for i in range(1, len(pts)):
        x0, y0 = pts[i - 1]
        x1, y1 = pts[i]
        mx = (x0 + x1) / 2
        d += f"Q{mx:.1f},{min(y0, y1) - amp * 0.5:.1f} {x1:.1f},{y1:.1f} "
    d += f"L{W + 60},{bottom + 10} Z"
    svg.shape(d, fill, k=10)


def tree(svg, x, y, s, leaf=P.MINT, trunk="#E7C3A8", seed=3):
    svg.shape(rrect(x - 14 * s, y - 120 * s, 28 * s, 130 * s, 12 * s), trunk, k=5)
    rnd = P.Rand(seed)
    ds = [circle(x + rnd.uniform(-60, 60) * s, y - 170 * s + rnd.uniform(-50, 40) * s, rnd.uniform(50, 75) * s)
          for _ in range(5)]
    union(svg, ds, leaf)
    svg.shine(x - 55 * s, y - 230 * s, 40 * s, 14 * s, 0.35)


def palm(svg, x, y, s, lean=1):
    trunk = f"M{x},{y} Q{x + 40 * s * lean},{y - 250 * s} {x + 110 * s * lean},{y - 470 * s}"
    svg.path(trunk, stroke=P.outline("#E9C9A0"), sw=46 * s)
    svg.path(trunk, stroke="#E9C9A0", sw=38 * s)
    tx, ty = x + 110 * s * lean, y - 470 * s
    for ang in (-160, -120, -70, -20, 20):
        a = math.radians(ang)
        ex, ey = tx + 210 * s * math.cos(a), ty + 210 * s * math.sin(a) + 60 * s
        mx, my = tx + 120 * s * math.cos(a), ty + 120 * s * math.sin(a) - 50 * s
        leaf = (f"M{tx:.1f},{ty:.1f} Q{mx:.1f},{my - 30 * s:.1f} {ex:.1f},{ey:.1f} "
                f"Q{mx:.1f},{my + 30 * s:.1f} {tx:.1f},{ty:.1f} Z")
        svg.shape(leaf, "#9EE6C4", k=6)
    svg.shape(circle(tx, ty, 22 * s), "#C99A6B", k=4)


def flower(svg, x, y, r, petal=P.BLUSH, centre=P.GOLD, n=5, rot=0):
    for i in range(n):
        a = math.radians(rot + i * 360 / n)
        svg.shape(ellipse(x + r * 0.62 * math.cos(a), y + r * 0.62 * math.sin(a), r * 0.5, r * 0.5), petal,
                  shade=False, line=P.LINE * 0.7)
    svg.shape(circle(x, y, r * 0.34), centre, shade=False, line=P.LINE * 0.7)


def petals(svg, rnd, n, area, color=P.BLUSH, size=(10, 20)):
    x0, y0, w, h = area
    for _ in range(n):
        x, y, r = x0 + rnd.next() * w, y0 + rnd.next() * h, rnd.uniform(*size)
        rot = rnd.uniform(0, 180)
        svg.group(f'<path d="{ellipse(0, 0, r, r * 0.6)}" fill="{color}" stroke="{P.outline(color)}" '
                  f'stroke-width="2"/>', transform=f"translate({x:.1f},{y:.1f}) rotate({rot:.0f})",
                  opacity=rnd.uniform(0.6, 0.95))


def confetti(svg, rnd, n, area, colors=(P.ROSE, P.GOLD, P.TEAL, P.VIOLET, P.SKY, P.BLUSH)):
    x0, y0, w, h = area
    for i in range(n):
        x, y = x0 + rnd.next() * w, y0 + rnd.next() * h
        c = rnd.choice(colors)
        rot = rnd.uniform(0, 180)
        s = rnd.uniform(10, 20)
        kind = i % 3
        if kind == 0:
            d = rrect(-s, -s * 0.45, 2 * s, s * 0.9, s * 0.3)
        elif kind == 1:
            d = circle(0, 0, s * 0.6)
        else:
            d = star(0, 0, s, inner=0.5, round_=0.2)
        svg.group(f'<path d="{d}" fill="{c}" stroke="{P.outline(c)}" stroke-width="2"/>',
                  transform=f"translate({x:.1f},{y:.1f}) rotate({rot:.0f})", opacity=rnd.uniform(0.7, 1))


def stars(svg, rnd, n, area, color=P.WHITE, rmin=4, rmax=14, avoid=None):
    x0, y0, w, h = area
    for _ in range(n):
        x, y = x0 + rnd.next() * w, y0 + rnd.next() * h
        if avoid and avoid[0] < x < avoid[0] + avoid[2] and avoid[1] < y < avoid[1] + avoid[3]:
            continue
        r = rnd.uniform(rmin, rmax)
        if rnd.next() < 0.5:
            P.sparkle(svg, x, y, r * 1.6, color, opacity=rnd.uniform(0.5, 0.95))
        else:
            svg.add(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r * 0.35:.1f}" fill="{color}" '
                    f'opacity="{rnd.uniform(0.4, 0.9):.2f}"/>')


def string_lights(svg, x0, y0, x1, y1, sag, n, colors=(P.GOLD, P.ROSE, P.TEAL, P.VIOLET)):
    svg.path(f"M{x0},{y0} Q{(x0 + x1) / 2},{(y0 + y1) / 2 + 2 * sag} {x1},{y1}", stroke="#8D6E97", sw=4)
    for i in range(1, n):
        t = i / n
        x = (1 - t) ** 2 * x0 + 2 * (1 - t) * t * (x0 + x1) / 2 + t * t * x1
        y = (1 - t) ** 2 * y0 + 2 * (1 - t) * t * ((y0 + y1) / 2 + 2 * sag) + t * t * y1
        c = colors[i % len(colors)]
        glow(svg, x, y + 18, 42, c, 0.45)
        svg.shape(ellipse(x, y + 18, 10, 15), P.lighter(c, 0.3), shade=False, line=2.5)


def bunting(svg, x0, y0, x1, y1, sag, n, colors=(P.ROSE, P.SKY, P.GOLD, P.MINT, P.LILAC)):
    svg.path(f"M{x0},{y0} Q{(x0 + x1) / 2},{(y0 + y1) / 2 + 2 * sag} {x1},{y1}", stroke="#8D6E97", sw=4)
    for i in range(n):
        t0, t1 = (i + 0.1) / n, (i + 0.9) / n
        pts = []
        for t in (t0, t1):
            pts.append(((1 - t) ** 2 * x0 + 2 * (1 - t) * t * (x0 + x1) / 2 + t * t * x1,
                        (1 - t) ** 2 * y0 + 2 * (1 - t) * t * ((y0 + y1) / 2 + 2 * sag) + t * t * y1))
        (ax, ay), (bx, by) = pts
        tip = ((ax + bx) / 2, (ay + by) / 2 + 70)
        svg.shape(poly([(ax, ay), (bx, by), tip]), colors[i % len(colors)], k=5)


def balloon(svg, x, y, r, color):
    svg.path(f"M{x},{y + r * 1.15} q{-r * 0.3},{r * 0.8} {r * 0.1},{r * 1.8}", stroke="#B9A3C6", sw=3)
    svg.shape(ellipse(x, y, r, r * 1.15), color, k=max(6, r * 0.12))
    svg.shape(poly([(x - 8, y + r * 1.2), (x + 8, y + r * 1.2), (x, y + r * 1.1)]), color, shade=False, line=2.5)
    svg.shine(x - r * 0.55, y - r * 0.6, r * 0.35, r * 0.16, 0.6)


def window(svg, x, y, w, h, sky_stops, frame=P.WHITE, curtains=P.BLUSH, scene=None):
    svg.shape(rrect(x - 18, y - 18, w + 36, h + 36, 30), frame, k=8)
    inner = svg.sub()
    sky(inner, sky_stops, x, y, w, h)
    if scene:
        scene(inner)
    svg.group("".join(inner.body), clip=svg.clip(rrect(x, y, w, h, 18)))
    svg.path(f"M{x + w / 2},{y} V{y + h} M{x},{y + h / 2} H{x + w}", stroke=frame, sw=14)
    svg.path(rrect(x, y, w, h, 18), stroke=P.outline(frame), sw=P.LINE)
    if curtains:
        for side in (0, 1):
            cx = x - 40 if side == 0 else x + w + 40
            d = (f"M{cx - 70},{y - 40} H{cx + 70} Q{cx + (30 if side == 0 else -30)},{y + h * 0.5} "
                 f"{cx + (80 if side == 0 else -80)},{y + h + 60} H{cx - (60 if side == 0 else -60)} "
                 f"Q{cx - (20 if side == 0 else -20)},{y + h * 0.5} {cx - 70},{y - 40} Z")
            svg.shape(d, curtains, k=10)
        svg.shape(rrect(x - 130, y - 60, w + 260, 34, 17), P.lighter(P.VIOLET, 0.55), k=5)


def floor_boards(svg, y, color, lines=7, bottom=H):
    svg.shape(f"M-10,{y} H{W + 10} V{bottom + 10} H-10 Z", color, line=0, k=0, shade=False)
    svg.add(f'<rect x="0" y="{y}" width="{W}" height="{bottom - y}" '
            f'fill="{svg.linear([(0, P.darker(color, 0.08), 1), (1, color, 1)])}"/>')
    for i in range(1, lines):
        # Boards converge on a vanishing point above the canvas centre.
        xb = -600 + i * (W + 1200) / lines
        svg.path(f"M{W / 2 + (xb - W / 2) * 0.25:.1f},{y} L{xb:.1f},{bottom}", stroke=P.darker(color, 0.12), sw=3)
    svg.path(f"M-10,{y} H{W + 10}", stroke=P.outline(color), sw=P.LINE + 1)


def wallpaper(svg, color, dots=None, stripes=None, y0=0, y1=H):
    svg.add(f'<rect x="0" y="{y0}" width="{W}" height="{y1 - y0}" fill="{color}"/>')
    if stripes:
        pid = svg.uid("p")
        svg.defs.append(f'<pattern id="{pid}" width="90" height="90" patternUnits="userSpaceOnUse">'
                        f'<rect width="45" height="90" fill="{stripes}" opacity="0.55"/></pattern>')
        svg.add(f'<rect x="0" y="{y0}" width="{W}" height="{y1 - y0}" fill="url(#{pid})"/>')
    if dots:
        pid = svg.uid("p")
        svg.defs.append(f'<pattern id="{pid}" width="120" height="120" patternUnits="userSpaceOnUse">'
                        f'<path d="{heart(30, 30, 9)}" fill="{dots}" opacity="0.7"/>'
                        f'<circle cx="90" cy="90" r="7" fill="{dots}" opacity="0.7"/></pattern>')
        svg.add(f'<rect x="0" y="{y0}" width="{W}" height="{y1 - y0}" fill="url(#{pid})"/>')


def rug(svg, cx, cy, rx, ry, color, trim=P.WHITE):
    svg.shape(ellipse(cx, cy, rx, ry), color, k=8)
    svg.path(ellipse(cx, cy, rx * 0.8, ry * 0.72), stroke=trim, sw=6, opacity=0.8)


def plant(svg, x, y, s=1.0, pot=P.PEACH):
    for ang in (-60, -25, 10, 45, -95):
        a = math.radians(ang - 90 + 90)
        lx, ly = x + 90 * s * math.sin(math.radians(ang)), y - 150 * s - 40 * s * math.cos(math.radians(ang))
        svg.shape(f"M{x},{y - 50 * s} Q{(x + lx) / 2 - 40 * s},{(y + ly) / 2} {lx:.1f},{ly:.1f} "
                  f"Q{(x + lx) / 2 + 40 * s},{(y + ly) / 2 - 10 * s} {x},{y - 50 * s} Z", "#A8E6C8", k=5)
    svg.shape(f"M{x - 60 * s},{y - 70 * s} H{x + 60 * s} L{x + 45 * s},{y + 20 * s} H{x - 45 * s} Z", pot, k=6)
    svg.shape(rrect(x - 68 * s, y - 84 * s, 136 * s, 24 * s, 10 * s), P.darker(pot, 0.05), k=4)


def lamp(svg, x, y, s=1.0, shade_c=P.BUTTER):
    glow(svg, x, y - 330 * s, 220 * s, P.BUTTER, 0.55)
    svg.path(f"M{x},{y} V{y - 300 * s}", stroke=P.outline("#D8C7E6"), sw=16 * s)
    svg.path(f"M{x},{y} V{y - 300 * s}", stroke="#E8DCF2", sw=9 * s)
    svg.shape(ellipse(x, y, 70 * s, 18 * s), "#E8DCF2", k=4)
    svg.shape(f"M{x - 50 * s},{y - 400 * s} H{x + 50 * s} L{x + 95 * s},{y - 290 * s} H{x - 95 * s} Z", shade_c, k=7)


def frame(svg, x, y, w, h, color, art=None, seed=1):
    svg.shape(rrect(x, y, w, h, 16), color, k=7)
    inner = (x + 18, y + 18, w - 36, h - 36)
    svg.shape(rrect(*inner, 8), P.CREAM, shade=False, line=2.5)
    rnd = P.Rand(seed)
    kind = art if art is not None else seed % 4
    ix, iy, iw, ih = inner
    if kind == 0:   # a heart
        svg.shape(heart(ix + iw / 2, iy + ih / 2, min(iw, ih) * 0.3), P.ROSE, line=2.5, k=4)
    elif kind == 1:  # hills and sun
        svg.shape(circle(ix + iw * 0.7, iy + ih * 0.35, min(iw, ih) * 0.14), P.GOLD, line=2.5, shade=False)
        svg.shape(f"M{ix},{iy + ih} L{ix},{iy + ih * 0.7} Q{ix + iw * 0.3},{iy + ih * 0.45} {ix + iw * 0.6},{iy + ih * 0.7} "
                  f"Q{ix + iw * 0.8},{iy + ih * 0.6} {ix + iw},{iy + ih * 0.68} L{ix + iw},{iy + ih} Z", P.MINT, line=2.5,
                  shade=False)
    elif kind == 2:  # a star
        svg.shape(star(ix + iw / 2, iy + ih / 2 + 4, min(iw, ih) * 0.32, round_=0.18), P.GOLD, line=2.5, k=4)
    else:  # a dress silhouette
        cx, cy, s = ix + iw / 2, iy + ih / 2, min(iw, ih) / 120
        svg.shape(f"M{cx - 14 * s},{cy - 40 * s} Q{cx},{cy - 32 * s} {cx + 14 * s},{cy - 40 * s} L{cx + 16 * s},{cy - 12 * s} "
                  f"L{cx + 38 * s},{cy + 42 * s} Q{cx},{cy + 52 * s} {cx - 38 * s},{cy + 42 * s} L{cx - 16 * s},{cy - 12 * s} Z",
                  rnd.choice([P.BLUSH, P.LILAC, P.SKY]), line=2.5, k=4)


def curtains_stage(svg, color="#E0457F", top=0, height=H * 0.8):
    """Theatre drapes gathered at both sides, with folds, and a scalloped valance on top."""
    for side in (-1, 1):
        edge = 0 if side < 0 else W
        inner_top, inner_bot = 330, 150       # how far the drape reaches in at the top / bottom
        x_top, x_bot = edge - side * inner_top, edge - side * inner_bot
        tie = top + height * 0.62
        d = (f"M{edge + side * 20},{top - 20} L{x_top},{top - 20} "
             f"Q{x_top + side * 40},{tie - 200:.1f} {edge - side * 120},{tie:.1f} "
             f"Q{x_bot + side * 10},{tie + 120:.1f} {x_bot},{top + height:.1f} L{edge + side * 20},{top + height:.1f} Z")
        svg.shape(d, color, k=12)
        for j in range(1, 4):
            fx = edge - side * (inner_top * j / 4)
            svg.path(f"M{fx:.1f},{top + 80} Q{fx + side * 30:.1f},{tie - 160:.1f} {edge - side * (120 - 30 * j / 4):.1f},{tie:.1f}",
                     stroke=P.darker(color, 0.14), sw=8)
        svg.shape(rrect(edge - side * 135 - 30, tie - 18, 60, 36, 18), P.GOLD, k=4)
    val = f"M-20,{top - 20} H{W + 20} V{top + 90} "
    n = 9
    for i in range(n, 0, -1):
        x0, x1 = W + 20 - (n - i) * (W + 40) / n, W + 20 - (n - i + 1) * (W + 40) / n
        val += f"Q{(x0 + x1) / 2:.1f},{top + 190} {x1:.1f},{top + 90} "
    val += "Z"
    svg.shape(val, P.darker(color, 0.08), k=10)
    svg.path(f"M-20,{top + 60} H{W + 20}", stroke=P.GOLD, sw=10)


def spotlight(svg, x_top, x_bottom, y_bottom, width, color=P.WHITE, a=0.35):
    g = svg.linear([(0, color, a), (1, color, a * 0.15)], x1=0, y1=0, x2=0, y2=1)
    svg.path(poly([(x_top - 20, -10), (x_top + 20, -10), (x_bottom + width, y_bottom), (x_bottom - width, y_bottom)]),
             fill=g)
    glow(svg, x_bottom, y_bottom, width * 1.2, color, a * 0.9)


def pumpkin(svg, x, y, s=1.0):
    ds = [ellipse(x - 40 * s, y, 45 * s, 55 * s), ellipse(x + 40 * s, y, 45 * s, 55 * s), ellipse(x, y, 50 * s, 60 * s)]
    for d in ds:
        svg.shape(d, "#FFB36B", k=6)
    svg.shape(rrect(x - 8 * s, y - 80 * s, 16 * s, 30 * s, 6 * s), "#9ADBB0", k=3)
    svg.shape(poly([(x - 28 * s, y - 12 * s), (x - 12 * s, y - 12 * s), (x - 20 * s, y - 28 * s)]), "#6B3F6E",
              line=0, shade=False)
    svg.shape(poly([(x + 12 * s, y - 12 * s), (x + 28 * s, y - 12 * s), (x + 20 * s, y - 28 * s)]), "#6B3F6E",
              line=0, shade=False)
    svg.shape(f"M{x - 30 * s},{y + 14 * s} Q{x},{y + 40 * s} {x + 30 * s},{y + 14 * s} Q{x},{y + 26 * s} {x - 30 * s},{y + 14 * s} Z",
              "#6B3F6E", line=0, shade=False)


def bat(svg, x, y, s=1.0, color="#6B4C8A"):
    d = (f"M{x},{y - 10 * s} Q{x - 20 * s},{y - 30 * s} {x - 60 * s},{y - 24 * s} L{x - 50 * s},{y - 8 * s} "
         f"L{x - 38 * s},{y + 4 * s} L{x - 22 * s},{y} L{x},{y + 16 * s} L{x + 22 * s},{y} L{x + 38 * s},{y + 4 * s} "
         f"L{x + 50 * s},{y - 8 * s} L{x + 60 * s},{y - 24 * s} Q{x + 20 * s},{y - 30 * s} {x},{y - 10 * s} Z")
    svg.shape(d, color, k=3, line=2.5)


def castle(svg, x, y, s=1.0, wall=P.LILAC, roof=P.ROSE):
    """A storybook castle whose base centre is (x, y)."""
    def tower(tx, ty, tw, th, cone):
        svg.shape(rrect(tx - tw / 2, ty - th, tw, th, 6 * s), wall, k=6)
        svg.shape(f"M{tx - tw / 2 - 12 * s},{ty - th + 4 * s} L{tx},{ty - th - cone} L{tx + tw / 2 + 12 * s},{ty - th + 4 * s} Z",
                  roof, k=6)
        svg.shape(rrect(tx - 10 * s, ty - th * 0.7, 20 * s, 34 * s, 10 * s), P.BUTTER, shade=False, line=2.5)
        svg.path(f"M{tx},{ty - th - cone} v{-40 * s}", stroke=P.outline(P.GREY), sw=4)
        svg.shape(f"M{tx},{ty - th - cone - 40 * s} l{34 * s},{10 * s} l{-34 * s},{10 * s} Z", P.GOLD, shade=False, line=2.5)
    tower(x - 190 * s, y, 90 * s, 360 * s, 150 * s)
    tower(x + 190 * s, y, 90 * s, 360 * s, 150 * s)
    svg.shape(rrect(x - 170 * s, y - 260 * s, 340 * s, 260 * s, 8 * s), wall, k=8)
    for i in range(6):
        svg.shape(rrect(x - 170 * s + i * 62 * s, y - 290 * s, 36 * s, 40 * s, 6 * s), wall, k=4)
    tower(x, y - 200 * s, 120 * s, 300 * s, 190 * s)
    svg.shape(f"M{x - 60 * s},{y} V{y - 90 * s} A60,60 0 0 1 {x + 60 * s},{y - 90 * s} V{y} Z", P.PEACH, k=6)


def chandelier(svg, x, y, s=1.0):
    svg.path(f"M{x},0 V{y - 60 * s}", stroke=P.outline(P.GOLD), sw=6)
    glow(svg, x, y, 260 * s, P.BUTTER, 0.5)
    svg.shape(f"M{x - 140 * s},{y} Q{x},{y + 90 * s} {x + 140 * s},{y}", P.GOLD, k=4)
    svg.shape(ellipse(x, y - 20 * s, 60 * s, 50 * s), P.GOLD, k=5)
    for i in range(5):
        cx = x - 120 * s + i * 60 * s
        svg.shape(rrect(cx - 8 * s, y - 40 * s, 16 * s, 36 * s, 5 * s), P.CREAM, shade=False, line=2.5)
        svg.shape(ellipse(cx, y - 52 * s, 7 * s, 12 * s), P.GOLD, shade=False, line=2)
        for j in range(2):
            svg.shape(ellipse(cx, y + 40 * s + j * 34 * s, 8 * s, 14 * s), P.SKY, shade=False, line=2)


def dumbbell(svg, x, y, s=1.0, color=P.VIOLET):
    svg.shape(rrect(x - 70 * s, y - 9 * s, 140 * s, 18 * s, 9 * s), P.GREY, k=3)
    for sx in (-1, 1):
        svg.shape(rrect(x + sx * 70 * s - 22 * s, y - 40 * s, 44 * s, 80 * s, 16 * s), color, k=5)


def disco_ball(svg, x, y, r):
    svg.path(f"M{x},0 V{y - r}", stroke="#BFB2CC", sw=5)
    glow(svg, x, y, r * 3, P.LILAC, 0.55)
    svg.shape(circle(x, y, r), "#E9E4F5", k=r * 0.12)
    cid = svg.clip(circle(x, y, r))
    tiles = ""
    for i in range(-6, 7):
        for j in range(-6, 7):
            c = ["#FFFFFF", P.SKY, P.LILAC, P.BLUSH][(i * 3 + j) % 4]
            tiles += f'<rect x="{x + i * r / 5:.1f}" y="{y + j * r / 5:.1f}" width="{r / 5 - 3:.1f}" height="{r / 5 - 3:.1f}" fill="{c}" opacity="0.8"/>'
    svg.group(tiles, clip=cid)
    svg.path(circle(x, y, r), stroke=P.outline(P.LILAC), sw=P.LINE)
    svg.shine(x - r * 0.6, y - r * 0.55, r * 0.4, r * 0.15, 0.8)


def city(svg, y, colors=("#7D6AA8", "#8F7BB8", "#6E5C99"), seed=4, lit=P.BUTTER):
    rnd = P.Rand(seed)
    x = -20
    while x < W + 20:
        w = rnd.uniform(70, 140)
        h = rnd.uniform(150, 420)
        c = rnd.choice(colors)
        svg.shape(rrect(x, y - h, w, h + 40, 10), c, k=5)
        for wy in range(int(y - h + 24), int(y - 20), 40):
            for wx in range(int(x + 14), int(x + w - 20), 28):
                if rnd.next() < 0.45:
                    svg.add(f'<rect x="{wx}" y="{wy}" width="12" height="18" rx="3" fill="{lit}" opacity="0.85"/>')
        x += w + rnd.uniform(-10, 10)


def table(svg, x, y, w, cloth=P.CREAM, trim=P.ROSE, h=160):
    svg.shape(f"M{x - w / 2},{y} H{x + w / 2} L{x + w / 2 + 30},{y + h} H{x - w / 2 - 30} Z", cloth, k=8)
    svg.shape(rrect(x - w / 2 - 10, y - 16, w + 20, 26, 12), P.darker(cloth, 0.04), k=4)
    svg.path(f"M{x - w / 2 - 26},{y + h - 24} H{x + w / 2 + 26}", stroke=trim, sw=10)


def cake(svg, x, y, s=1.0):
    svg.shape(rrect(x - 80 * s, y - 70 * s, 160 * s, 70 * s, 16 * s), P.BLUSH, k=5)
    svg.shape(rrect(x - 55 * s, y - 125 * s, 110 * s, 60 * s, 14 * s), P.CREAM, k=4)
    svg.path(f"M{x - 80 * s},{y - 48 * s} q20,18 40,0 q20,18 40,0 q20,18 40,0 q20,18 40,0", stroke=P.WHITE, sw=8)
    for i in range(3):
        cx = x - 30 * s + i * 30 * s
        svg.shape(rrect(cx - 5 * s, y - 160 * s, 10 * s, 36 * s, 4 * s), [P.SKY, P.LILAC, P.MINT][i], shade=False, line=2)
        glow(svg, cx, y - 172 * s, 26 * s, P.GOLD, 0.7)
        svg.shape(ellipse(cx, y - 170 * s, 6 * s, 10 * s), P.GOLD, shade=False, line=2)


def sofa(svg, x, y, w=460, color=P.LILAC):
    svg.shape(rrect(x - w / 2 + 30, y - 230, w - 60, 170, 50), color, k=10)
    svg.shape(rrect(x - w / 2 + 20, y - 110, w - 40, 100, 34), P.lighter(color, 0.2), k=8)
    for sx in (-1, 1):
        svg.shape(rrect(x + sx * (w / 2 - 35) - 45, y - 160, 90, 160, 40), color, k=8)
    for sx in (-1, 1):
        svg.shape(rrect(x + sx * 70 - 55, y - 200, 110, 90, 30), [P.BLUSH, P.BUTTER][sx > 0], k=6)
    for sx in (-1, 1):
        svg.path(f"M{x + sx * (w / 2 - 40)},{y} v26", stroke=P.outline(color), sw=14)


def shelf(svg, x, y, w, color="#F3DCC8", seed=5):
    rnd = P.Rand(seed)
    bx = x + 16
    while bx < x + w - 40:
        bw = rnd.uniform(22, 40)
        bh = rnd.uniform(70, 110)
        svg.shape(rrect(bx, y - bh, bw, bh, 6), rnd.choice([P.ROSE, P.SKY, P.MINT, P.LILAC, P.GOLD, P.PEACH]),
                  k=3, line=2.5)
        bx += bw + 4
    svg.shape(rrect(x, y, w, 22, 8), color, k=4)


def mirror_bulbs(svg, x, y, w, h):
    svg.shape(rrect(x, y, w, h, 40), "#F5E6D3", k=10)
    svg.add(f'<path d="{rrect(x + 34, y + 34, w - 68, h - 68, 24)}" fill="{svg.linear([(0, "#EAF4FF", 1), (1, "#CFE0F5", 1)], x2=1, y2=1)}" '
            f'stroke="{P.outline("#CFE0F5")}" stroke-width="{P.LINE}"/>')
    svg.path(f"M{x + 80},{y + 120} L{x + 160},{y + 60} M{x + 90},{y + 200} L{x + 230},{y + 90}", stroke=P.WHITE, sw=14,
             opacity=0.7)
    n = 5
    for i in range(n):
        for (bx, by) in ((x + 4, y + 60 + i * (h - 120) / (n - 1)), (x + w - 4, y + 60 + i * (h - 120) / (n - 1))):
            glow(svg, bx, by, 40, P.BUTTER, 0.7)
            svg.shape(circle(bx, by, 14), P.BUTTER, shade=False, line=2.5)


def clothes_rack(svg, x, y, w, seed=2):
    rnd = P.Rand(seed)
    svg.path(f"M{x},{y} V{y + 620} M{x + w},{y} V{y + 620} M{x - 10},{y} H{x + w + 10}", stroke=P.outline(P.GREY), sw=14)
    svg.path(f"M{x},{y} V{y + 620} M{x + w},{y} V{y + 620} M{x - 10},{y} H{x + w + 10}", stroke="#E9E2EF", sw=8)
    n = int(w // 52)
    for i in range(n):
        cx = x + 30 + i * (w - 60) / max(1, n - 1)
        c = rnd.choice([P.BLUSH, P.SKY, P.MINT, P.LILAC, P.BUTTER, P.PEACH, P.ROSE])
        L = rnd.uniform(200, 330)
        svg.path(f"M{cx},{y} v14", stroke="#9C8AA8", sw=4)
        svg.shape(f"M{cx - 26},{y + 14} H{cx + 26} L{cx + 42},{y + L} Q{cx},{y + L + 16} {cx - 42},{y + L} Z", c, k=6)


def sea(svg, y, colors=("#9EDFF0", "#7FD0E8", "#B7ECF5")):
    svg.shape(f"M-20,{y} H{W + 20} V{y + 400} H-20 Z", colors[0], k=0, shade=False)
    for i, c in enumerate(colors[1:]):
        yy = y + 60 + i * 70
        d = f"M-20,{yy} "
        for k in range(12):
            d += f"q45,-24 90,0 "
        svg.path(d, stroke=c, sw=10)


def mushroom(svg, x, y, s=1.0, cap=P.ROSE):
    svg.shape(rrect(x - 22 * s, y - 70 * s, 44 * s, 72 * s, 18 * s), P.CREAM, k=4)
    svg.shape(f"M{x - 80 * s},{y - 60 * s} Q{x - 80 * s},{y - 150 * s} {x},{y - 150 * s} Q{x + 80 * s},{y - 150 * s} "
              f"{x + 80 * s},{y - 60 * s} Z", cap, k=7)
    for dx, dy, r in ((-40, -95, 12), (10, -120, 10), (45, -85, 13)):
        svg.add(f'<circle cx="{x + dx * s:.1f}" cy="{y + dy * s:.1f}" r="{r * s:.1f}" fill="{P.WHITE}" opacity="0.9"/>')


def arch_flowers(svg, cx, base, w, h, seed=7):
    """A wedding arch: a white arc wound with roses and leaves."""
    d = f"M{cx - w / 2},{base} V{base - h + w / 2} A{w / 2},{w / 2} 0 0 1 {cx + w / 2},{base - h + w / 2} V{base}"
    svg.path(d, stroke=P.outline(P.WHITE), sw=40)
    svg.path(d, stroke=P.WHITE, sw=32)
    rnd = P.Rand(seed)
    for i in range(26):
        t = i / 25
        if t < 0.3:
            x, y = cx - w / 2, base - (t / 0.3) * (h - w / 2)
        elif t > 0.7:
            x, y = cx + w / 2, base - ((1 - t) / 0.3) * (h - w / 2)
        else:
            a = math.pi * (1 - (t - 0.3) / 0.4)
            x, y = cx + w / 2 * math.cos(a), base - h + w / 2 - w / 2 * math.sin(a)
        if i % 2:
            svg.shape(ellipse(x + rnd.uniform(-14, 14), y, 18, 10), "#A8E6C8", shade=False, line=2)
        flower(svg, x + rnd.uniform(-8, 8), y + rnd.uniform(-8, 8), rnd.uniform(20, 30),
               petal=rnd.choice([P.BLUSH, P.WHITE, P.PEACH]), centre=P.lighter(P.ROSE, 0.2), rot=rnd.uniform(0, 70))

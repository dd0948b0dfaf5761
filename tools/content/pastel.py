"""Shared look of the world content: palette, colour maths and SVG drawing helpers.

Every picture of the interface, the backgrounds and the avatars is written as SVG through these
helpers so that outlines, shading and corner radii stay the same everywhere (docs/art-direction.md).
Python 3 standard library only.
"""
import colorsys
import math
import os
import subprocess

# Base tones, accents and text colours of the palette.
CREAM = "#FFF6EC"
BLUSH = "#FFD6E0"
LILAC = "#E4D4FF"
MINT = "#CFF5E7"
SKY = "#CDE8FF"
BUTTER = "#FFF1B8"
PEACH = "#FFD9C2"
ROSE = "#FF6FA5"
VIOLET = "#8E6CFF"
TEAL = "#2EC4B6"
GOLD = "#FFC94D"
PLUM = "#5B3A63"
GREY = "#B9AFC2"
WHITE = "#FFFFFF"

LINE = 3.5          # outline width at the 1080 x 1920 canvas
SHADE = 0.12        # shade = fill darkened by this fraction
DISPLAY_FONT = "Comfortaa"
BODY_FONT = "Quicksand"


def _rgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def _hex(r, g, b):
    return "#%02X%02X%02X" % tuple(max(0, min(255, round(v * 255))) for v in (r, g, b))


def darker(c, f=SHADE):
    """The fill's own hue, f darker in lightness (the one soft shade per surface)."""
    h, l, s = colorsys.rgb_to_hls(*_rgb(c))
    return _hex(*colorsys.hls_to_rgb(h, l * (1 - f), min(1.0, s * (1 + f))))


def lighter(c, f=0.3):
    h, l, s = colorsys.rgb_to_hls(*_rgb(c))
    return _hex(*colorsys.hls_to_rgb(h, l + (1 - l) * f, s))


def outline(c):
    """A deep tone of the same hue for outlines; never black, never fully grey."""
    h, l, s = colorsys.rgb_to_hls(*_rgb(c))
    if s < 0.08:  # near-white or grey fills take the plum outline
        return "#8D6E97"
    return _hex(*colorsys.hls_to_rgb(h, max(0.28, l * 0.55), min(0.75, max(0.35, s * 0.8))))


def mix(a, b, t):
    ra, rb = _rgb(a), _rgb(b)
    return _hex(*(x + (y - x) * t for x, y in zip(ra, rb)))


# ---------------------------------------------------------------- path shapes

def rrect(x, y, w, h, r):
    r = max(0.0, min(r, w / 2, h / 2))
    return (f"M{x + r:.2f},{y:.2f} H{x + w - r:.2f} A{r:.2f},{r:.2f} 0 0 1 {x + w:.2f},{y + r:.2f} "
            f"V{y + h - r:.2f} A{r:.2f},{r:.2f} 0 0 1 {x + w - r:.2f},{y + h:.2f} H{x + r:.2f} "
            f"A{r:.2f},{r:.2f} 0 0 1 {x:.2f},{y + h - r:.2f} V{y + r:.2f} A{r:.2f},{r:.2f} 0 0 1 {x + r:.2f},{y:.2f} Z")


def circle(cx, cy, r):
    return (f"M{cx - r:.2f},{cy:.2f} A{r:.2f},{r:.2f} 0 1 0 {cx + r:.2f},{cy:.2f} "
            f"A{r:.2f},{r:.2f} 0 1 0 {cx - r:.2f},{cy:.2f} Z")


def ellipse(cx, cy, rx, ry):
    return (f"M{cx - rx:.2f},{cy:.2f} A{rx:.2f},{ry:.2f} 0 1 0 {cx + rx:.2f},{cy:.2f} "
            f"A{rx:.2f},{ry:.2f} 0 1 0 {cx - rx:.2f},{cy:.2f} Z")


def star(cx, cy, r, inner=0.5, points=5, rot=-90.0, round_=0.0):
    """A star; with round_ > 0 every tip and notch is a smooth quadratic curve (no spikes)."""
    pts = []
    for i in range(points * 2):
        a = math.radians(rot + i * 180.0 / points)
        rr = r if i % 2 == 0 else r * inner
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    if round_ <= 0:
        return "M" + " L".join(f"{x:.2f},{y:.2f}" for x, y in pts) + " Z"
    n = len(pts)
    out = []
    for i in range(n):
        p0, p1, p2 = pts[i - 1], pts[i], pts[(i + 1) % n]
        a = (p1[0] + (p0[0] - p1[0]) * round_, p1[1] + (p0[1] - p1[1]) * round_)
        b = (p1[0] + (p2[0] - p1[0]) * round_, p1[1] + (p2[1] - p1[1]) * round_)
        out.append(("M" if i == 0 else "L") + f"{a[0]:.2f},{a[1]:.2f} Q{p1[0]:.2f},{p1[1]:.2f} {b[0]:.2f},{b[1]:.2f}")
    return " ".join(out) + " Z"


def heart(cx, cy, s):
    """A plump heart of width about 2 s centred on (cx, cy)."""
    return (f"M{cx:.2f},{cy + 0.95 * s:.2f} "
            f"C{cx - 0.25 * s:.2f},{cy + 0.75 * s:.2f} {cx - 1.05 * s:.2f},{cy + 0.25 * s:.2f} {cx - 1.0 * s:.2f},{cy - 0.3 * s:.2f} "
            f"C{cx - 0.95 * s:.2f},{cy - 0.85 * s:.2f} {cx - 0.25 * s:.2f},{cy - 1.0 * s:.2f} {cx:.2f},{cy - 0.5 * s:.2f} "
            f"C{cx + 0.25 * s:.2f},{cy - 1.0 * s:.2f} {cx + 0.95 * s:.2f},{cy - 0.85 * s:.2f} {cx + 1.0 * s:.2f},{cy - 0.3 * s:.2f} "
            f"C{cx + 1.05 * s:.2f},{cy + 0.25 * s:.2f} {cx + 0.25 * s:.2f},{cy + 0.75 * s:.2f} {cx:.2f},{cy + 0.95 * s:.2f} Z")


def poly(pts, close=True):
    return "M" + " L".join(f"{x:.2f},{y:.2f}" for x, y in pts) + (" Z" if close else "")


def blob(cx, cy, r, n=8, wob=0.12, seed=1, phase=0.0):
    """A soft cloud-like closed curve (bushes, clouds, hair masses)."""
    rnd = _Rand(seed)
    radii = [r * (1 + wob * (rnd.next() * 2 - 1)) for _ in range(n)]
    pts = []
    for i in range(n):
        a = phase + 2 * math.pi * i / n
        pts.append((cx + radii[i] * math.cos(a), cy + radii[i] * math.sin(a)))
    return smooth_closed(pts)


def smooth_closed(pts, k=0.5):
    """Closed Catmull-Rom spline through the points, as cubic Bezier segments."""
    n = len(pts)
    d = f"M{pts[0][0]:.2f},{pts[0][1]:.2f} "
    for i in range(n):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) * k / 3, p1[1] + (p2[1] - p0[1]) * k / 3)
        c2 = (p2[0] - (p3[0] - p1[0]) * k / 3, p2[1] - (p3[1] - p1[1]) * k / 3)
        d += f"C{c1[0]:.2f},{c1[1]:.2f} {c2[0]:.2f},{c2[1]:.2f} {p2[0]:.2f},{p2[1]:.2f} "
    return d + "Z"


class _Rand:
    """Small deterministic generator so that every build draws the same bokeh and confetti."""

    def __init__(self, seed):
        self.s = (seed * 2654435761 + 12345) & 0xFFFFFFFF or 1

    def next(self):
        self.s ^= (self.s << 13) & 0xFFFFFFFF
        self.s ^= self.s >> 17
        self.s ^= (self.s << 5) & 0xFFFFFFFF
        return (self.s & 0xFFFFFF) / float(0x1000000)

    def uniform(self, a, b):
        return a + (b - a) * self.next()

    def choice(self, seq):
        return seq[int(self.next() * len(seq)) % len(seq)]


Rand = _Rand


# ---------------------------------------------------------------- the SVG document

class Svg:
    def __init__(self, w, h, view=None):
        self.w, self.h = w, h
        self.view = view or (0, 0, w, h)
        self.defs = []
        self.body = []
        self._count = [0]  # shared with sub-documents so ids never clash

    def uid(self, p="d"):
        self._count[0] += 1
        return f"{p}{self._count[0]}"

    def add(self, s):
        self.body.append(s)
        return self

    def linear(self, stops, x1=0, y1=0, x2=0, y2=1, units="objectBoundingBox"):
        gid = self.uid("g")
        st = "".join(f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>' for o, c, a in _stops(stops))
        self.defs.append(f'<linearGradient id="{gid}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" gradientUnits="{units}">{st}</linearGradient>')
        return f"url(#{gid})"

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5, units="objectBoundingBox", fx=None, fy=None):
        gid = self.uid("r")
        st = "".join(f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>' for o, c, a in _stops(stops))
        f = f' fx="{fx}" fy="{fy}"' if fx is not None else ""
        self.defs.append(f'<radialGradient id="{gid}" cx="{cx}" cy="{cy}" r="{r}"{f} gradientUnits="{units}">{st}</radialGradient>')
        return f"url(#{gid})"

    def clip(self, d):
        cid = self.uid("c")
        self.defs.append(f'<clipPath id="{cid}"><path d="{d}"/></clipPath>')
        return f"url(#{cid})"

    def blur(self, std):
        fid = self.uid("f")
        self.defs.append(f'<filter id="{fid}" x="-50%" y="-50%" width="200%" height="200%">'
                         f'<feGaussianBlur stdDeviation="{std}"/></filter>')
        return f"url(#{fid})"

    def path(self, d, fill="none", stroke=None, sw=LINE, opacity=1.0, extra=""):
        s = f' stroke="{stroke}" stroke-width="{sw}" stroke-linejoin="round" stroke-linecap="round"' if stroke else ""
        o = f' opacity="{opacity:.3f}"' if opacity < 1 else ""
        self.body.append(f'<path d="{d}" fill="{fill}"{s}{o} {extra}/>')
        return self

    def shape(self, d, fill, line=LINE, shade=True, k=None, stroke=None, opacity=1.0, shade_color=None):
        """The house style: a flat fill, one darker crescent on the side away from a top-left
        light and a thin outline of the same hue."""
        parts = []
        if shade:
            k = k if k is not None else max(4.0, line * 2.2)
            cid = self.clip(d)
            parts.append(f'<path d="{d}" fill="{shade_color or darker(fill)}"/>')
            parts.append(f'<g clip-path="{cid}"><path d="{d}" fill="{fill}" transform="translate({-k:.2f},{-k:.2f})"/></g>')
        else:
            parts.append(f'<path d="{d}" fill="{fill}"/>')
        if line > 0:
            parts.append(f'<path d="{d}" fill="none" stroke="{stroke or outline(fill)}" stroke-width="{line}" '
                         f'stroke-linejoin="round" stroke-linecap="round"/>')
        o = f' opacity="{opacity:.3f}"' if opacity < 1 else ""
        self.body.append(f"<g{o}>" + "".join(parts) + "</g>")
        return self

    def shine(self, x, y, w, h, opacity=0.55):
        """A small rounded highlight stroke near a shape's top-left edge."""
        self.body.append(f'<path d="{rrect(x, y, w, h, h / 2)}" fill="#FFFFFF" opacity="{opacity:.2f}"/>')
        return self

    def text(self, x, y, s, size, fill=PLUM, font=DISPLAY_FONT, weight="bold", anchor="middle",
             stroke=None, sw=0, spacing=0, extra=""):
        st = (f' stroke="{stroke}" stroke-width="{sw}" stroke-linejoin="round" paint-order="stroke"'
              if stroke else "")
        ls = f' letter-spacing="{spacing}"' if spacing else ""
        self.body.append(f'<text x="{x:.2f}" y="{y:.2f}" font-family="{font}" font-weight="{weight}" '
                         f'font-size="{size}" fill="{fill}" text-anchor="{anchor}"{st}{ls} {extra}>{_esc(s)}</text>')
        return self

    def group(self, inner, transform="", opacity=1.0, clip=None, filt=None):
        a = f' transform="{transform}"' if transform else ""
        a += f' opacity="{opacity:.3f}"' if opacity < 1 else ""
        a += f' clip-path="{clip}"' if clip else ""
        a += f' filter="{filt}"' if filt else ""
        self.body.append(f"<g{a}>{inner}</g>")
        return self

    def sub(self):
        """A child document sharing ids, whose body can be wrapped in a group later."""
        s = Svg(self.w, self.h, self.view)
        s.defs = self.defs
        s._count = self._count
        return s

    def render(self):
        vx, vy, vw, vh = self.view
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.w}" height="{self.h}" '
                f'viewBox="{vx} {vy} {vw} {vh}"><defs>{"".join(self.defs)}</defs>{"".join(self.body)}</svg>\n')


def _stops(stops):
    for s in stops:
        if len(s) == 2:
            yield s[0], s[1], 1
        else:
            yield s


def _esc(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


# ---------------------------------------------------------------- scenery pieces shared by worlds

def bokeh(svg, rnd, n, area, rmin, rmax, colors, amin=0.18, amax=0.45, avoid=None):
    """Soft out-of-focus light discs; `avoid` is an (x, y, w, h) box kept clear (the doll)."""
    x0, y0, w, h = area
    placed = 0
    tries = 0
    while placed < n and tries < n * 20:
        tries += 1
        x, y, r = x0 + rnd.next() * w, y0 + rnd.next() * h, rnd.uniform(rmin, rmax)
        if avoid and avoid[0] - r < x < avoid[0] + avoid[2] + r and avoid[1] - r < y < avoid[1] + avoid[3] + r:
            continue
        c = rnd.choice(colors)
        a = rnd.uniform(amin, amax)
        g = svg.radial([(0, c, a), (0.55, c, a * 0.8), (1, c, 0)])
        svg.add(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r:.1f}" fill="{g}"/>')
        placed += 1


def sparkle(svg, x, y, r, color=WHITE, opacity=0.9):
    """A four-pointed twinkle with rounded arms."""
    d = star(x, y, r, inner=0.28, points=4, rot=-90, round_=0.18)
    svg.path(d, fill=color, opacity=opacity)


# ---------------------------------------------------------------- rasterising

def rasterise(svg_text, out_path, w, h, work_svg):
    """SVG -> PNG through rsvg-convert; a name ending in .jpg is flattened on white and saved
    as JPEG (quality 90, 4:2:0) with Pillow."""
    os.makedirs(os.path.dirname(out_path), exist_ok=True)
    os.makedirs(os.path.dirname(work_svg), exist_ok=True)
    with open(work_svg, "w", encoding="utf-8") as f:
        f.write(svg_text)
    if out_path.endswith(".jpg"):
        from PIL import Image
        tmp = work_svg[:-4] + ".png"
        subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-o", tmp, work_svg], check=True)
        img = Image.open(tmp).convert("RGBA")
        flat = Image.new("RGB", img.size, (255, 255, 255))
        flat.paste(img, mask=img.getchannel("A"))
        _atomic(lambda t: flat.save(t, "JPEG", quality=90, subsampling=2, optimize=True), out_path)
    else:
        _atomic(lambda t: subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-o", t, work_svg],
                                         check=True), out_path)


def _atomic(write, out_path):
    tmp = out_path + ".part"
    write(tmp)
    os.replace(tmp, out_path)

"""SVG part templates of the doll: parsing, palette expansion, shading and bounding boxes.

A template file is an SVG in design coordinates (a 700 x 1200 canvas, doll centred on x = 350,
soles on y = 1160, y down). Each top-level <g id="..."> is a shape family; inside it, every
<g data-slot="SLOT" data-bone="BONE"> is one atlas part. Drawing elements carry a class:

  surf   a filled surface: base fill, one shade on the side away from the top-left light, and a
         thin outline of the same hue, darker
  flat   fill only            line   stroke only, in the outline tone of its colour
  glow   fill only, no outline, kept as authored (highlights, blush)

Colours are palette tokens: "@1" (palette colour 1), "@1s" (its shade), "@1o" (its outline),
"@1l" (lighter), or plain hex. polygon/polyline points are smoothed (Catmull-Rom) unless the
class holds "poly"; data-sharp lists point indices kept as corners. A part with data-mirror
"SLOT:BONE" is also emitted mirrored about x = 350 into that slot; data-mirror-inline="1"
duplicates the mirrored shapes into the same part (both eyes in one region).
"""
import colorsys
import math
import re
import xml.etree.ElementTree as ET

CANVAS_W = 700
CENTRE_X = 350
SOLE_Y = 1160
SVG_NS = "http://www.w3.org/2000/svg"


# ---------------------------------------------------------------- colours
def hex_rgb(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255 for i in (0, 2, 4))


def rgb_hex(c):
    return "#%02X%02X%02X" % tuple(max(0, min(255, round(v * 255))) for v in c)


def shade_of(h, amount=0.13):
    r, g, b = hex_rgb(h)
    hh, ll, ss = colorsys.rgb_to_hls(r, g, b)
    ll = ll * (1 - amount)
    ss = min(1.0, ss * 1.05 + 0.02)
    return rgb_hex(colorsys.hls_to_rgb(hh, ll, ss))


def outline_of(h):
    r, g, b = hex_rgb(h)
    hh, ll, ss = colorsys.rgb_to_hls(r, g, b)
    if ss < 0.06:  # neutrals (skin and hair art) stay neutral so tints colour them evenly
        return rgb_hex(colorsys.hls_to_rgb(hh, ll * 0.62, ss))
    ll = max(0.22, min(ll * 0.58, 0.5))
    ss = min(1.0, ss * 0.9 + 0.15)
    return rgb_hex(colorsys.hls_to_rgb(hh, ll, ss))


def light_of(h):
    r, g, b = hex_rgb(h)
    hh, ll, ss = colorsys.rgb_to_hls(r, g, b)
    return rgb_hex(colorsys.hls_to_rgb(hh, ll + (1 - ll) * 0.55, ss))


TOKEN = re.compile(r"@(\w+?)([sol]?)$")


def resolve(value, palette):
    """Turns a palette token into a hex colour; other values pass unchanged."""
    if not value or not value.startswith("@"):
        return value
    m = TOKEN.match(value)
    if not m or m.group(1) not in palette:
        raise KeyError("palette has no colour for %r (palette %s)" % (value, sorted(palette)))
    base = palette[m.group(1)]
    kind = m.group(2)
    if kind == "s":
        return shade_of(base)
    if kind == "o":
        return outline_of(base)
    if kind == "l":
        return light_of(base)
    return base


# ---------------------------------------------------------------- geometry
def parse_points(text):
    nums = [float(v) for v in re.split(r"[\s,]+", text.strip()) if v]
    return [(nums[i], nums[i + 1]) for i in range(0, len(nums) - 1, 2)]


def fmt(v):
    return ("%.2f" % v).rstrip("0").rstrip(".")


def smooth_path(pts, closed, sharp=(), tension=1.0):
    """Catmull-Rom through the points as cubic Béziers; sharp points get no tangent."""
    n = len(pts)
    if n < 2:
        return ""
    out = ["M%s,%s" % (fmt(pts[0][0]), fmt(pts[0][1]))]
    segs = n if closed else n - 1
    for i in range(segs):
        p0 = pts[(i - 1) % n] if (closed or i > 0) else pts[i]
        p1 = pts[i]
        p2 = pts[(i + 1) % n]
        p3 = pts[(i + 2) % n] if (closed or i + 2 < n) else p2
        t1 = 0 if i in sharp else tension / 6
        t2 = 0 if ((i + 1) % n) in sharp else tension / 6
        c1 = (p1[0] + (p2[0] - p0[0]) * t1, p1[1] + (p2[1] - p0[1]) * t1)
        c2 = (p2[0] - (p3[0] - p1[0]) * t2, p2[1] - (p3[1] - p1[1]) * t2)
        out.append("C%s,%s %s,%s %s,%s" % tuple(fmt(v) for v in (*c1, *c2, *p2)))
    if closed:
        out.append("Z")
    return " ".join(out)


def parse_transform(text):
    """Returns a function mapping a point through an SVG transform list."""
    mats = []
    for name, args in re.findall(r"(\w+)\s*\(([^)]*)\)", text or ""):
        a = [float(v) for v in re.split(r"[\s,]+", args.strip()) if v]
        if name == "translate":
            mats.append((1, 0, 0, 1, a[0], a[1] if len(a) > 1 else 0))
        elif name == "scale":
            sy = a[1] if len(a) > 1 else a[0]
            mats.append((a[0], 0, 0, sy, 0, 0))
        elif name == "rotate":
            r = math.radians(a[0])
            cx, cy = (a[1], a[2]) if len(a) > 2 else (0, 0)
            c, s = math.cos(r), math.sin(r)
            mats.append((1, 0, 0, 1, cx, cy))
            mats.append((c, s, -s, c, 0, 0))
            mats.append((1, 0, 0, 1, -cx, -cy))
        elif name == "matrix":
            mats.append(tuple(a))

    def apply(p):
        x, y = p
        for m in reversed(mats):
            x, y = m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]
        return x, y

    return apply


def path_points(d):
    """Every coordinate pair of an absolute path (control points included: a safe hull)."""
    pts = []
    toks = re.findall(r"[A-Za-z]|-?[\d.]+(?:e-?\d+)?", d)
    cmd = None
    i = 0
    cur = (0.0, 0.0)
    while i < len(toks):
        t = toks[i]
        if t.isalpha():
            cmd = t
            i += 1
            if cmd in "Zz":
                continue
            continue
        if cmd == "A":
            rx, ry = float(toks[i]), float(toks[i + 1])
            x, y = float(toks[i + 5]), float(toks[i + 6])
            r = max(rx, ry)
            pts += [(cur[0] - r, cur[1] - r), (cur[0] + r, cur[1] + r), (x - r, y - r), (x + r, y + r)]
            cur = (x, y)
            i += 7
        elif cmd == "H":
            cur = (float(t), cur[1])
            pts.append(cur)
            i += 1
        elif cmd == "V":
            cur = (cur[0], float(t))
            pts.append(cur)
            i += 1
        else:
            cur = (float(toks[i]), float(toks[i + 1]))
            pts.append(cur)
            i += 2
    return pts


def element_points(el):
    tag = el.tag.split("}")[-1]
    if tag in ("polygon", "polyline"):
        pts = parse_points(el.get("points"))
    elif tag == "path":
        pts = path_points(el.get("d"))
    elif tag in ("circle", "ellipse"):
        cx, cy = float(el.get("cx", 0)), float(el.get("cy", 0))
        rx = float(el.get("r", el.get("rx", 0)))
        ry = float(el.get("r", el.get("ry", 0)))
        pts = [(cx - rx, cy - ry), (cx + rx, cy - ry), (cx - rx, cy + ry), (cx + rx, cy + ry)]
    elif tag == "rect":
        x, y = float(el.get("x", 0)), float(el.get("y", 0))
        w, h = float(el.get("width")), float(el.get("height"))
        pts = [(x, y), (x + w, y), (x, y + h), (x + w, y + h)]
    else:
        pts = []
    tr = el.get("transform")
    if tr:
        f = parse_transform(tr)
        pts = [f(p) for p in pts]
    return pts


# ---------------------------------------------------------------- expansion
SHAPE_TAGS = ("polygon", "polyline", "path", "circle", "ellipse", "rect")


def geometry(el):
    """The element reduced to its geometry, as (tag, attribute dict)."""
    tag = el.tag.split("}")[-1]
    cls = (el.get("class") or "").split()
    attrs = {}
    if tag in ("polygon", "polyline"):
        pts = parse_points(el.get("points"))
        sharp = {int(v) for v in (el.get("data-sharp") or "").split()}
        closed = tag == "polygon"
        if "poly" in cls:
            sharp = set(range(len(pts)))
        attrs["d"] = smooth_path(pts, closed, sharp)
        tag = "path"
    else:
        for k in ("d", "cx", "cy", "r", "rx", "ry", "x", "y", "width", "height"):
            if el.get(k) is not None:
                attrs[k] = el.get(k)
    if el.get("transform"):
        attrs["transform"] = el.get("transform")
    return tag, attrs


def attr_text(attrs):
    return " ".join('%s="%s"' % (k, v) for k, v in attrs.items())


class Expander:
    """Expands template elements into plain SVG with unique ids."""

    def __init__(self, prefix):
        self.prefix = prefix
        self.n = 0

    def uid(self):
        self.n += 1
        return "%s_%d" % (self.prefix, self.n)

    def element(self, el, palette, mirrored, ids):
        tag = el.tag.split("}")[-1]
        if tag == "g":  # plain grouping inside a part (opacity, clip)
            inner = "".join(self.element(c, palette, mirrored, ids) for c in el)
            extra = ""
            if el.get("opacity"):
                extra += ' opacity="%s"' % el.get("opacity")
            if el.get("data-clip"):
                extra += ' clip-path="url(#%s)"' % ids[el.get("data-clip")]
            return "<g%s>%s</g>" % (extra, inner)
        if tag not in SHAPE_TAGS:
            return ""
        cls = (el.get("class") or "surf").split()
        gtag, gattrs = geometry(el)
        geo = attr_text(gattrs)
        clip = ""
        if el.get("data-clip"):
            clip = ' clip-path="url(#%s)"' % ids[el.get("data-clip")]
        opacity = ' opacity="%s"' % el.get("opacity") if el.get("opacity") else ""
        out = []
        if el.get("id"):  # other elements may clip to this one
            cid = self.uid()
            ids[el.get("id")] = cid
            out.append('<clipPath id="%s"><%s %s/></clipPath>' % (cid, gtag, geo))
        width = el.get("stroke-width")
        if "surf" in cls:
            fill = resolve(el.get("fill", "@1"), palette)
            shade = resolve(el.get("data-shade-color"), palette) if el.get("data-shade-color") else shade_of(fill)
            line = resolve(el.get("stroke"), palette) if el.get("stroke") else outline_of(fill)
            pts = element_points(el)
            xs = [p[0] for p in pts] or [0]
            ys = [p[1] for p in pts] or [0]
            size = min(max(xs) - min(xs), max(ys) - min(ys))
            k = float(el.get("data-shade", max(2.0, min(9.0, size * 0.09))))
            dx = k if mirrored else -k  # the light stays top-left after a mirror
            sid = self.uid()
            out.append('<g%s%s>' % (clip, opacity))
            out.append('<clipPath id="%s"><%s %s/></clipPath>' % (sid, gtag, geo))
            out.append('<%s %s fill="%s"/>' % (gtag, geo, shade))
            out.append('<g clip-path="url(#%s)"><g transform="translate(%s,%s)"><%s %s fill="%s"/></g></g>'
                       % (sid, fmt(dx), fmt(-k), gtag, geo, fill))
            if "noline" not in cls:
                out.append('<%s %s fill="none" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>'
                           % (gtag, geo, line, width or "3.5"))
            out.append("</g>")
        elif "line" in cls:
            line = resolve(el.get("stroke", "@1o"), palette)
            cap = el.get("stroke-linecap", "round")
            out.append('<%s %s fill="none" stroke="%s" stroke-width="%s" stroke-linecap="%s" '
                       'stroke-linejoin="round"%s%s/>' % (gtag, geo, line, width or "3", cap, clip, opacity))
        else:  # flat / glow
            fill = resolve(el.get("fill", "@1"), palette)
            stroke = ""
            if el.get("stroke"):
                stroke = ' stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"' % (
                    resolve(el.get("stroke"), palette), width or "3")
            out.append('<%s %s fill="%s"%s%s%s/>' % (gtag, geo, fill, stroke, clip, opacity))
        return "".join(out)


def bbox_of(elements, pad=4.0):
    xs, ys = [], []
    for el in elements:
        tag = el.tag.split("}")[-1]
        if tag == "g":
            b = bbox_of(list(el), 0)
            if b:
                xs += [b[0], b[2]]
                ys += [b[1], b[3]]
            continue
        if tag not in SHAPE_TAGS:
            continue
        w = float(el.get("stroke-width", 3.5)) / 2
        for x, y in element_points(el):
            xs += [x - w, x + w]
            ys += [y - w, y + w]
    if not xs:
        return None
    return (min(xs) - pad, min(ys) - pad, max(xs) + pad, max(ys) + pad)


def load_templates(path):
    """Returns {family id: [part element, ...]} for one template file."""
    tree = ET.parse(path)
    fams = {}
    for g in tree.getroot():
        if g.tag.split("}")[-1] != "g" or not g.get("id"):
            continue
        fams[g.get("id")] = [p for p in g if p.get("data-slot")]
    return fams

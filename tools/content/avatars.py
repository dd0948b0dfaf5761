"""Player and opponent avatars (Avatars/1.png ... 8.png, 256 x 256, a round portrait) and the
flags of the ranking list (Flags/<code>.png, 120 x 84).

Each avatar varies hair style, hair colour, skin tone, eyes and backdrop, so that eight of
them side by side read as eight different girls.
"""
import pastel as P
from pastel import circle, ellipse, heart, rrect, star
from render import Out

SIZE = 256
SKIN = ["#FFE3D3", "#F6CDB4", "#E8B08E", "#C98B67", "#A36B4B", "#7A4E37"]
# (hair style, hair colour, skin index, backdrop, eye colour, accessory)
LOOKS = [
    ("bob", "#7A5240", 1, P.BLUSH, "#6B4C8A", "bow"),
    ("long", "#F5D48A", 0, P.SKY, "#3F8FC4", None),
    ("ponytail", "#3E2C3A", 3, P.MINT, "#5B3A2E", "star"),
    ("buns", "#FF9EC4", 2, P.LILAC, "#8E6CFF", None),
    ("pixie", "#B5533C", 0, P.BUTTER, "#2E8B6E", None),
    ("twintails", "#B9A3F5", 4, P.BLUSH, "#6B4C8A", "bow"),
    ("curls", "#2E2233", 5, P.PEACH, "#5B3A2E", "flower"),
    ("braid", "#CFE8F5", 1, P.SKY, "#3F8FC4", "star"),
]


def _avatar(i):
    style, hair, skin_i, bg, eye, acc = LOOKS[i]
    skin = SKIN[skin_i]
    s = P.Svg(SIZE, SIZE)
    c = SIZE / 2
    clip = s.clip(circle(c, c, c - 6))
    inner = s.sub()
    inner.add(f'<rect width="{SIZE}" height="{SIZE}" fill="{inner.radial([(0, P.lighter(bg, 0.5)), (1, bg)])}"/>')
    for x, y in ((40, 60), (210, 80), (60, 200)):
        P.sparkle(inner, x, y, 10, P.WHITE, 0.8)
    hs = hair
    # Hair behind the head.
    if style == "long":
        inner.shape("M58,120 Q52,60 128,52 Q204,60 198,120 L214,256 H42 Z", hs, k=8)
    elif style == "twintails":
        inner.shape(ellipse(52, 170, 34, 70), hs, k=6)
        inner.shape(ellipse(204, 170, 34, 70), hs, k=6)
    elif style == "ponytail":
        inner.shape("M150,70 Q236,60 214,170 Q200,130 170,110 Z", hs, k=6)
    elif style == "curls":
        for x, y, r in ((62, 120, 34), (194, 120, 34), (58, 170, 30), (198, 170, 30), (70, 214, 28), (186, 214, 28)):
            inner.shape(circle(x, y, r), hs, k=4)
    elif style == "braid":
        for k in range(4):
            inner.shape(ellipse(178 + k * 6, 150 + k * 30, 20, 18), hs, k=3)
    elif style == "buns":
        inner.shape(circle(76, 62, 30), hs, k=5)
        inner.shape(circle(180, 62, 30), hs, k=5)
    # Neck and shoulders.
    inner.shape(rrect(108, 170, 40, 50, 14), skin, k=5)
    inner.shape("M50,256 Q56,214 128,210 Q200,214 206,256 Z", P.WHITE if bg != P.SKY else P.BLUSH, k=6)
    # Face.
    inner.shape(ellipse(128, 128, 64, 70), skin, k=7)
    for ex in (104, 152):
        inner.shape(ellipse(ex, 134, 12, 16), P.WHITE, shade=False, line=2.5, stroke=P.PLUM)
        inner.path(ellipse(ex, 137, 9, 12), fill=eye)
        inner.path(ellipse(ex, 138, 4.5, 6), fill=P.PLUM)
        inner.path(circle(ex + 4, 131, 3.6), fill=P.WHITE)
        inner.path(circle(ex - 3, 142, 1.8), fill=P.WHITE)
        inner.path(f"M{ex - 14},{122} Q{ex},{112} {ex + 14},{122}", stroke=P.PLUM, sw=3.5)
    inner.path(ellipse(88, 158, 12, 7), fill=P.ROSE, opacity=0.45)
    inner.path(ellipse(168, 158, 12, 7), fill=P.ROSE, opacity=0.45)
    inner.path("M116,164 Q128,176 140,164", stroke="#C0506E", sw=4)
    # Hair in front: fringe per style.
    fringe = {
        "bob": "M62,140 Q56,62 128,58 Q200,62 194,140 Q184,100 150,92 Q128,112 100,96 Q72,104 62,140 Z",
        "long": "M64,130 Q62,64 128,60 Q194,64 192,130 Q170,92 128,90 Q86,92 64,130 Z",
        "ponytail": "M66,120 Q70,62 128,60 Q186,62 190,120 Q160,80 128,96 Q96,80 66,120 Z",
        "buns": "M66,120 Q70,66 128,64 Q186,66 190,120 Q170,96 150,100 Q128,84 106,100 Q86,96 66,120 Z",
        "pixie": "M62,126 Q58,58 128,56 Q198,58 196,118 Q170,86 120,100 Q90,100 62,126 Z",
        "twintails": "M64,124 Q64,62 128,60 Q192,62 192,124 Q176,94 146,98 L128,84 L110,98 Q80,94 64,124 Z",
        "curls": "M62,124 Q60,60 128,58 Q196,60 194,124 Q180,90 160,96 Q146,80 128,94 Q110,80 96,96 Q76,90 62,124 Z",
        "braid": "M64,126 Q64,60 128,58 Q192,60 192,126 Q160,84 96,100 Q80,108 64,126 Z",
    }[style]
    inner.shape(fringe, hs, k=6)
    inner.shine(92, 70, 40, 9, 0.45)
    if acc == "bow":
        inner.shape("M170,70 L146,56 Q140,74 146,90 Z", P.ROSE, k=3)
        inner.shape("M170,70 L194,56 Q200,74 194,90 Z", P.ROSE, k=3)
        inner.shape(circle(170, 72, 8), P.ROSE, k=2)
    elif acc == "star":
        inner.shape(star(86, 80, 16, inner=0.5, round_=0.2), P.GOLD, k=3)
    elif acc == "flower":
        for k in range(5):
            import math
            a = math.radians(k * 72)
            inner.shape(circle(176 + 11 * math.cos(a), 74 + 11 * math.sin(a), 9), P.WHITE, shade=False, line=2)
        inner.shape(circle(176, 74, 6), P.GOLD, shade=False, line=2)
    s.group("".join(inner.body), clip=clip)
    s.path(circle(c, c, c - 6), stroke=P.WHITE, sw=8)
    s.path(circle(c, c, c - 2), stroke=P.outline(bg), sw=3)
    return s.render()


FLAGS = {
    "fr": ("v", ["#3F63C4", "#FFFFFF", "#E8505B"]),
    "it": ("v", ["#2FA66B", "#FFFFFF", "#E8505B"]),
    "de": ("h", ["#3B3340", "#E8505B", "#FFC94D"]),
    "nl": ("h", ["#E8505B", "#FFFFFF", "#3F63C4"]),
    "ua": ("h", ["#3F7FD6", "#FFD24D"]),
    "ie": ("v", ["#2FA66B", "#FFFFFF", "#FF9E4D"]),
    "jp": ("disc", ["#FFFFFF", "#E8505B"]),
    "se": ("cross", ["#3F7FD6", "#FFD24D"]),
    "vn": ("star", ["#E8505B", "#FFD24D"]),
}


def _flag(code):
    kind, cols = FLAGS[code]
    w, h = 120, 84
    s = P.Svg(w, h)
    clip = s.clip(rrect(4, 4, w - 8, h - 8, 12))
    g = s.sub()
    x0, y0, fw, fh = 4, 4, w - 8, h - 8
    if kind == "v":
        for i, c in enumerate(cols):
            g.add(f'<rect x="{x0 + i * fw / 3:.2f}" y="{y0}" width="{fw / 3 + 0.5:.2f}" height="{fh}" fill="{c}"/>')
    elif kind == "h":
        n = len(cols)
        for i, c in enumerate(cols):
            g.add(f'<rect x="{x0}" y="{y0 + i * fh / n:.2f}" width="{fw}" height="{fh / n + 0.5:.2f}" fill="{c}"/>')
    elif kind == "disc":
        g.add(f'<rect x="{x0}" y="{y0}" width="{fw}" height="{fh}" fill="{cols[0]}"/>')
        g.path(circle(w / 2, h / 2, fh * 0.3), fill=cols[1])
    elif kind == "cross":
        g.add(f'<rect x="{x0}" y="{y0}" width="{fw}" height="{fh}" fill="{cols[0]}"/>')
        g.add(f'<rect x="{x0 + fw * 0.3:.1f}" y="{y0}" width="{fh * 0.2:.1f}" height="{fh}" fill="{cols[1]}"/>')
        g.add(f'<rect x="{x0}" y="{y0 + fh * 0.4:.1f}" width="{fw}" height="{fh * 0.2:.1f}" fill="{cols[1]}"/>')
    elif kind == "star":
        g.add(f'<rect x="{x0}" y="{y0}" width="{fw}" height="{fh}" fill="{cols[0]}"/>')
        g.path(star(w / 2, h / 2 + 2, fh * 0.3, inner=0.4), fill=cols[1])
    s.group("".join(g.body), clip=clip)
    s.path(rrect(4, 4, w - 8, h - 8, 12), stroke="#8D6E97", sw=3)
    s.shine(12, 10, 40, 7, 0.35)
    return s.render()


def items():
    it = {f"avatar{i + 1}": [Out(f"Avatars/{i + 1}.png", SIZE, SIZE, svg=lambda i=i: _avatar(i))]
          for i in range(len(LOOKS))}
    it["flags"] = [Out(f"Flags/{c}.png", 120, 84, svg=lambda c=c: _flag(c)) for c in FLAGS]
    return it

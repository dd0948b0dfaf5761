"""The photo studio's pictures: the background strip's thumbnails (270 x 480, one per background
id, cut from the very scenes the studio shows behind the doll), the two studio-only backgrounds
beyond the themes, and the placeholder picture of a look whose snapshot failed.

Ids 0 to 12: 0 is the dressing room, 1 to 10 the themes (3, 5, 7 and 9 show their second scene,
as the studio does), 11 and 12 the studio's own scenes.
"""
import os

import backgrounds as B
import pastel as P
import scenery as S
from pastel import circle, ellipse, heart, rrect, star
from render import Out

HERE = os.path.dirname(os.path.abspath(__file__))
DEPENDS = [os.path.join(HERE, "scenery.py"), os.path.join(HERE, "backgrounds.py")]
W, H = S.W, S.H
THUMB = (270, 480)
PLACEHOLDER = (512, 512)


def sakura():
    """A blossom garden at dusk: a round moon gate, lanterns and drifting petals."""
    s = B.doc()
    S.sky(s, [(0, "#FFC7DA"), (0.5, "#FFE1EA"), (1, "#FFF3E6")], h=1300)
    S.glow(s, 540, 520, 380, P.WHITE, 0.55)
    S.hills(s, 1080, 90, "#F7C9DA", seed=21)
    for x, y, sc in ((110, 1180, 1.6), (970, 1160, 1.5), (300, 1020, 0.8), (790, 1010, 0.8)):
        S.tree(s, x, y, sc, leaf="#FFB3CB", trunk="#B98A8A", seed=int(x) + 5)
    s.shape(f"M-20,1260 Q540,1200 {W + 20},1260 V{H + 20} H-20 Z", "#DDF3E6", k=8)
    # The moon gate behind her.
    s.shape(f"M190,1300 V760 A350,350 0 0 1 890,760 V1300 H800 V770 A260,260 0 0 0 280,770 V1300 Z", "#FFF6EC", k=10)
    s.shape("M440,1920 Q500,1560 540,1300 Q580,1560 640,1920 Z", "#FFEBD6", k=6)
    for x in (110, 970):
        s.shape(rrect(x - 34, 1380, 68, 96, 26), P.ROSE, k=5)
        S.glow(s, x, 1428, 90, P.BUTTER, 0.6)
    rnd = P.Rand(212)
    S.petals(s, rnd, 60, (0, 0, W, 1850), color="#FF9FC0", size=(10, 22))
    return s


def rooftop():
    """A rooftop at night: the city's lit windows, string lights and a sky full of stars."""
    s = B.doc()
    S.sky(s, [(0, "#3B2F6B"), (0.55, "#7A5FB0"), (1, "#E7B6D9")], h=1350)
    S.stars(s, P.Rand(221), 55, (0, 0, W, 900), P.WHITE, 3, 11)
    s.shape(circle(820, 300, 90), "#FFF4CF", k=8)
    S.city(s, 1180, seed=9)
    S.string_lights(s, 0, 980, W, 980, 70, 13)
    s.shape(f"M-20,1330 H{W + 20} V{H + 20} H-20 Z", "#C9B3E6", k=10)
    S.floor_boards(s, 1330, "#D9C8F0", lines=6)
    S.rug(s, 540, 1640, 380, 110, P.ROSE)
    S.plant(s, 110, 1460, 1.1, pot=P.LILAC)
    S.plant(s, 960, 1480, 1.0, pot=P.SKY)
    P.bokeh(s, P.Rand(222), 16, (0, 0, W, 1300), 18, 60, [P.WHITE, P.BUTTER], avoid=B.DOLL)
    return s


STUDIO = {11: sakura, 12: rooftop}


def scene_for(bg_id):
    if bg_id == 0:
        return B.ingame
    if bg_id in B.SECOND_SCENES:
        return B.SECOND_SCENES[bg_id]
    if bg_id in B.THEME_SCENES:
        return B.THEME_SCENES[bg_id]
    return STUDIO[bg_id]


def thumbnail(scene):
    """The whole scene at a quarter size, in a rounded frame with a white edge."""
    s = scene()
    s.w, s.h = THUMB
    inner = "".join(s.body)
    s.body = []
    clip = s.clip(rrect(24, 24, W - 48, H - 48, 96))
    s.add(f'<rect x="0" y="0" width="{W}" height="{H}" fill="#FFFFFF"/>')
    s.group(inner, clip=clip)
    s.path(rrect(24, 24, W - 48, H - 48, 96), stroke=P.WHITE, sw=32)
    return s.render()


def placeholder():
    """A look whose picture could not be taken: a cream card with a dashed hanger outline."""
    w, h = PLACEHOLDER
    c = P.Svg(w, h)
    c.add(f'<rect width="{w}" height="{h}" fill="{P.CREAM}"/>')
    c.shape(rrect(36, 36, w - 72, h - 72, 48), P.BLUSH, k=6)
    c.path("M256,150 a34,34 0 1 1 34,34 v24 L420,300 a16,16 0 0 1 -10,28 H102 a16,16 0 0 1 -10,-28 L222,208",
           stroke=P.PLUM, sw=14, opacity=0.55)
    c.shape(heart(256, 396, 30), P.ROSE, k=4)
    return c.render()


def items():
    it = {}
    for bg_id in range(13):
        it[f"thumb{bg_id}"] = [Out(f"Gallery/Thumbnail/{bg_id}.png", *THUMB, svg=lambda i=bg_id: thumbnail(scene_for(i)))]
    for bg_id, fn in STUDIO.items():
        it[f"studio{bg_id}"] = [Out(f"Background/{bg_id}.jpg", W, H, svg=lambda fn=fn: fn().render())]
    it["placeholder"] = [Out("Gallery/placeholder.png", *PLACEHOLDER, svg=placeholder)]
    return it

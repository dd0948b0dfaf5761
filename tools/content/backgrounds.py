"""Screen and theme backgrounds (1080 x 1920 JPEG), the hint pictures cut from the themes, and
the theme cards of the draw screen.

The doll stands in the middle third of the canvas (x 300..780, y 450..1700), so each scene keeps
its busy pieces to the sides, the top and the far distance, and lays a calm floor under her.
"""
import json
import math
import os

import pastel as P
import scenery as S
from pastel import circle, ellipse, heart, poly, rrect, star
from render import Out

HERE = os.path.dirname(os.path.abspath(__file__))
DEPENDS = [os.path.join(HERE, "scenery.py")]
W, H = S.W, S.H
DOLL = (300, 450, 480, 1250)   # kept clear of bokeh and sparkles

THEMES = {
    1: "Friends' Party", 2: "Summer Beach", 3: "Spring Breeze", 4: "Dance & Music", 5: "The Spotlight",
    6: "Mature Evening", 7: "Romantic Scenery", 8: "Workout", 9: "Dreams & Magic", 10: "Home Sweet Home",
}
SECOND = {3: "Wedding", 5: "Gala Dinner", 7: "Spooky Night", 9: "Princess Castle"}
HINT_SIZE = (540, 960)   # the whole theme at half size, for the hint popup
CARD_SIZE = (280, 360)


def doc():
    return P.Svg(W, H)


# ------------------------------------------------------------------ screen backgrounds

def home():
    s = doc()
    S.wallpaper(s, "#FFE4EC", stripes="#FFF0F4", y1=1320)
    S.window(s, 300, 260, 480, 560, [(0, "#BFE3FF"), (1, "#FFE9F2")], curtains=P.BLUSH,
             scene=lambda g: (S.cloud(g, 430, 420, 0.7), S.cloud(g, 660, 600, 0.5), S.hills(g, 760, 60, P.MINT, seed=2)))
    S.shelf(s, 40, 520, 220, seed=3)
    S.shelf(s, 820, 470, 220, seed=8)
    S.frame(s, 60, 640, 150, 190, P.SKY, art=1)
    S.frame(s, 860, 600, 170, 150, P.LILAC, art=0)
    S.string_lights(s, 0, 120, W, 120, 40, 11)
    S.floor_boards(s, 1320, "#F6E1D3")
    S.rug(s, 540, 1620, 420, 120, P.LILAC)
    S.plant(s, 110, 1420, 1.1)
    S.lamp(s, 960, 1460, 0.9)
    S.sofa(s, 130, 1560, w=300, color=P.SKY)
    P.bokeh(s, P.Rand(11), 18, (0, 0, W, 1300), 20, 70, [P.WHITE, P.BUTTER], avoid=DOLL)
    return s


def ingame():
    s = doc()
    S.wallpaper(s, "#EFE6FF", dots="#FFFFFF", y1=1300)
    S.mirror_bulbs(s, 330, 200, 420, 700)
    S.clothes_rack(s, 30, 520, 250, seed=4)
    S.clothes_rack(s, 800, 540, 250, seed=9)
    S.floor_boards(s, 1300, "#FBE7EF")
    S.glow(s, 540, 1640, 420, P.WHITE, 0.7)
    s.shape(ellipse(540, 1660, 330, 80), P.lighter(P.ROSE, 0.6), k=8)
    s.path(ellipse(540, 1660, 270, 60), stroke=P.WHITE, sw=6, opacity=0.8)
    S.plant(s, 960, 1450, 0.9, pot=P.LILAC)
    P.bokeh(s, P.Rand(12), 14, (0, 0, W, 1200), 20, 60, [P.WHITE, P.BLUSH], avoid=DOLL)
    return s


def win():
    s = doc()
    S.sky(s, [(0, "#FFE0EC"), (0.55, "#FFF1C9"), (1, "#FFD9E6")])
    S.rays(s, 540, 760, 16, 1500, P.WHITE, a=0.45)
    S.glow(s, 540, 760, 520, P.WHITE, 0.8)
    S.confetti(s, P.Rand(21), 90, (0, 0, W, H))
    S.stars(s, P.Rand(22), 40, (0, 0, W, H), P.WHITE, 6, 18, avoid=DOLL)
    for x, y, r, c in ((120, 1500, 70, P.ROSE), (230, 1640, 56, P.SKY), (950, 1520, 72, P.VIOLET), (860, 1670, 52, P.GOLD)):
        S.balloon(s, x, y, r, c)
    return s


def lose():
    s = doc()
    S.sky(s, [(0, "#4E3F78"), (0.45, "#8C74B8"), (0.8, "#D9B4D8"), (1, "#F2CFE0")])
    S.stars(s, P.Rand(31), 70, (0, 0, W, 1000), "#FFF6EC", 4, 12)
    S.glow(s, 800, 340, 200, "#FFF1B8", 0.35)
    s.shape(circle(800, 340, 70), "#FFF6D6", k=8)
    S.cloud(s, 250, 620, 0.9, fill="#E7D6F2", opacity=0.7)
    S.cloud(s, 880, 820, 0.7, fill="#E7D6F2", opacity=0.6)
    S.hills(s, 1280, 110, "#B99AD0", seed=3)
    S.hills(s, 1420, 90, "#C9AEDC", seed=6)
    S.hills(s, 1580, 60, "#DCC6E8", seed=9)
    return s


def progress():
    s = doc()
    S.sky(s, [(0, "#5A4A8C"), (0.5, "#9A86D0"), (1, "#F5D5EC")])
    S.stars(s, P.Rand(41), 120, (0, 0, W, H), "#FFF6EC", 4, 14)
    # A winding path of glowing stepping stars from the bottom to the top.
    pts = [(540 + 300 * math.sin(i * 0.55), 1860 - i * 130) for i in range(15)]
    d = "M" + " ".join(f"{x:.1f},{y:.1f}" for x, y in pts)
    s.path(d, stroke="#FFFFFF", sw=120, opacity=0.18)
    s.path(d, stroke="#FFFFFF", sw=60, opacity=0.25)
    for i, (x, y) in enumerate(pts):
        r = 34 - i * 1.4
        S.glow(s, x, y, r * 3, P.BUTTER, 0.35)
        s.shape(star(x, y, r, inner=0.5, round_=0.2), P.BUTTER, k=4)
    S.cloud(s, 140, 1780, 1.2, fill="#F3E6FA", opacity=0.8)
    S.cloud(s, 960, 1700, 1.0, fill="#F3E6FA", opacity=0.8)
    return s


def gallery():
    s = doc()
    S.wallpaper(s, "#FFF3E4", stripes="#FFEBD6", y1=1500)
    rnd = P.Rand(51)
    colors = [P.ROSE, P.SKY, P.MINT, P.LILAC, P.GOLD, P.PEACH]
    k = 0
    for row, y in enumerate((150, 470, 800, 1130)):
        x = 40 + (row % 2) * 60
        while x < W - 150:
            w, h = rnd.uniform(150, 230), rnd.uniform(180, 260)
            S.frame(s, x, y + rnd.uniform(-20, 20), w, h, colors[k % len(colors)], seed=k)
            x += w + rnd.uniform(40, 70)
            k += 1
    S.floor_boards(s, 1500, "#EBD3C4")
    s.path(f"M0,1470 H{W}", stroke=P.outline("#F3DCC8"), sw=30)
    s.path(f"M0,1470 H{W}", stroke="#F3DCC8", sw=24)
    S.glow(s, 540, 1700, 420, P.WHITE, 0.5)
    return s


def random_theme():
    s = doc()
    S.sky(s, [(0, "#6C4E9E"), (1, "#C2A3E0")])
    P.bokeh(s, P.Rand(61), 30, (0, 0, W, 1300), 20, 80, [P.GOLD, P.ROSE, P.LILAC, P.WHITE])
    S.spotlight(s, 200, 420, 1580, 200, P.BUTTER, 0.3)
    S.spotlight(s, 880, 660, 1580, 200, P.BLUSH, 0.3)
    s.shape(f"M-20,1420 H{W + 20} V{H + 20} H-20 Z", "#F7C9DA", k=0)
    s.add(f'<rect x="0" y="1420" width="{W}" height="{H - 1420}" fill="{s.linear([(0, "#F7C9DA", 1), (1, "#E9A9C6", 1)])}"/>')
    s.path(f"M-20,1420 H{W + 20}", stroke=P.GOLD, sw=14)
    S.glow(s, 540, 1620, 380, P.WHITE, 0.6)
    S.curtains_stage(s, "#E0457F", height=1500)
    S.string_lights(s, 0, 230, W, 230, 30, 13)
    return s


# ------------------------------------------------------------------ themes

def t1_party():
    s = doc()
    S.wallpaper(s, "#FFE9D6", dots="#FFD1B5", y1=1330)
    for i in range(3):
        S.bunting(s, -20, 120 + i * 150, W + 20, 120 + i * 150, 50, 9, colors=[P.ROSE, P.SKY, P.GOLD, P.MINT, P.LILAC][i:] + [P.ROSE, P.SKY])
    S.floor_boards(s, 1330, "#F7D9E4")
    S.table(s, 160, 1250, 220, cloth=P.CREAM, trim=P.SKY)
    S.cake(s, 160, 1236, 0.8)
    S.table(s, 930, 1250, 220, cloth=P.CREAM, trim=P.ROSE)
    for x, c in ((870, P.TEAL), (930, P.GOLD), (990, P.ROSE)):
        s.shape(rrect(x - 20, 1170, 40, 70, 10), P.lighter(c, 0.5), k=4)
        s.path(f"M{x + 6},1170 l14,-40", stroke=c, sw=5)
    for x, y, r, c in ((90, 760, 70, P.ROSE), (190, 640, 60, P.GOLD), (980, 720, 72, P.VIOLET),
                       (880, 600, 56, P.TEAL), (1010, 950, 50, P.SKY)):
        S.balloon(s, x, y, r, c)
    S.confetti(s, P.Rand(71), 40, (0, 0, W, 500))
    return s


def t2_beach():
    s = doc()
    S.sky(s, [(0, "#8FD3FF"), (0.6, "#CDEBFF"), (1, "#FFF1DA")], h=1150)
    S.glow(s, 820, 300, 260, "#FFF1B8", 0.8)
    s.shape(circle(820, 300, 110), "#FFE07A", k=10)
    S.cloud(s, 250, 300, 1.0)
    S.cloud(s, 540, 560, 0.6)
    S.sea(s, 1000)
    s.shape(f"M-20,1200 Q300,1130 540,1170 Q800,1210 {W + 20},1150 V{H + 20} H-20 Z", "#FFE8C2", k=10)
    S.palm(s, 40, 1380, 1.25, lean=1)
    S.palm(s, 1060, 1330, 1.1, lean=-1)
    # A beach umbrella and a ball on the sand, off to the sides.
    s.path("M900,1560 L960,1260", stroke=P.outline(P.GREY), sw=14)
    s.shape("M780,1300 Q960,1120 1120,1260 Q960,1220 780,1300 Z", P.ROSE, k=6)
    s.shape(circle(170, 1700, 60), P.WHITE, k=7)
    s.path("M110,1700 Q170,1640 230,1700 M170,1640 Q150,1700 170,1760", stroke=P.ROSE, sw=10)
    for x, y in ((300, 1480), (760, 1800), (640, 1400)):
        s.shape(star(x, y, 22, inner=0.45, round_=0.25), P.PEACH, k=3)
    return s


def t3_spring():
    s = doc()
    S.sky(s, [(0, "#BDE4FF"), (1, "#F3FBFF")], h=1250)
    S.cloud(s, 220, 260, 0.9)
    S.cloud(s, 860, 420, 0.7)
    S.hills(s, 1050, 140, "#CDEFD9", seed=5)
    S.hills(s, 1220, 90, "#B5E6C6", seed=8)
    for x, y, sc in ((120, 1250, 1.3), (960, 1230, 1.2), (330, 1060, 0.7), (760, 1040, 0.6)):
        S.tree(s, x, y, sc, leaf="#FFC9DA", seed=int(x))
    s.shape(f"M-20,1300 Q540,1250 {W + 20},1300 V{H + 20} H-20 Z", "#BDEBCB", k=8)
    s.shape("M430,1920 Q500,1500 540,1300 Q580,1500 650,1920 Z", "#FFF1DA", k=6)
    for x, y in ((120, 1500), (220, 1700), (900, 1560), (980, 1760), (80, 1840)):
        S.flower(s, x, y, 26, petal=P.WHITE if x % 2 else P.BLUSH)
    S.petals(s, P.Rand(81), 40, (0, 0, W, 1400))
    return s


def t3_wedding():
    s = doc()
    S.sky(s, [(0, "#FFE7EF"), (1, "#FFF8F2")], h=1300)
    S.glow(s, 540, 700, 600, P.WHITE, 0.8)
    S.arch_flowers(s, 540, 1330, 700, 1150)
    s.shape(f"M-20,1300 H{W + 20} V{H + 20} H-20 Z", "#F4FBF2", k=0, shade=False)
    s.shape("M380,1920 L480,1320 H600 L700,1920 Z", "#FFD6E0", k=6)
    for row in range(3):
        for side in (-1, 1):
            x = 540 + side * (300 + row * 60)
            y = 1420 + row * 170
            s.shape(rrect(x - 60, y, 120, 110, 20), P.WHITE, k=5)
            s.shape(circle(x + side * 40, y + 20, 22), P.BLUSH, shade=False, line=2.5)
    S.petals(s, P.Rand(91), 50, (0, 0, W, 1900), color=P.WHITE)
    S.petals(s, P.Rand(92), 30, (0, 0, W, 1900), color=P.BLUSH)
    return s


def t4_dance():
    s = doc()
    S.sky(s, [(0, "#2F2152"), (1, "#5B3F8C")], h=1400)
    for i, c in enumerate((P.ROSE, P.TEAL, P.VIOLET, P.GOLD)):
        S.spotlight(s, 150 + i * 260, 100 + i * 290, 1500, 150, c, 0.28)
    S.disco_ball(s, 540, 260, 110)
    P.bokeh(s, P.Rand(101), 30, (0, 300, W, 1000), 15, 60, [P.ROSE, P.TEAL, P.GOLD, P.LILAC], avoid=DOLL)
    # Dance floor tiles in perspective.
    y0 = 1400
    cols = [P.ROSE, P.TEAL, P.VIOLET, P.GOLD, P.SKY]
    rows = 6
    for r in range(rows):
        ya, yb = y0 + (H - y0) * (r / rows) ** 1.3, y0 + (H - y0) * ((r + 1) / rows) ** 1.3
        for c in range(-4, 5):
            def xp(cc, yy):
                return 540 + cc * 150 * (0.45 + 0.9 * (yy - y0) / (H - y0))
            col = cols[(r + c) % len(cols)]
            s.path(poly([(xp(c, ya), ya), (xp(c + 1, ya), ya), (xp(c + 1, yb), yb), (xp(c, yb), yb)]),
                   fill=P.lighter(col, 0.25), stroke=P.outline(col), sw=3, opacity=0.9)
    for x, sx in ((90, 1), (990, -1)):
        s.shape(rrect(x - 80, 1050, 160, 300, 24), "#4A3A6E", k=8)
        for yy, rr in ((1130, 46), (1260, 30)):
            s.shape(circle(x, yy, rr), "#6E5C99", k=4)
            s.shape(circle(x, yy, rr * 0.4), P.TEAL, shade=False, line=2)
    S.stars(s, P.Rand(102), 30, (0, 0, W, 1300), P.WHITE, 4, 12, avoid=DOLL)
    return s


def t5_spotlight():
    s = doc()
    S.sky(s, [(0, "#3C2A5E"), (1, "#7A4E8C")], h=1350)
    for i in range(7):
        x = 80 + i * 155
        s.path(f"M{x},0 V1340", stroke="#FFFFFF", sw=2, opacity=0.08)
    P.bokeh(s, P.Rand(111), 40, (0, 200, W, 900), 15, 50, [P.WHITE, P.GOLD], amin=0.3, amax=0.7, avoid=DOLL)
    S.spotlight(s, 540, 540, 1560, 300, P.BUTTER, 0.35)
    s.shape(f"M-20,1330 H{W + 20} V{H + 20} H-20 Z", "#D94A6E", k=0, shade=False)
    s.shape("M300,1920 L440,1330 H640 L780,1920 Z", "#FF6F8F", k=6)
    s.path("M300,1920 L440,1330 M780,1920 L640,1330", stroke=P.GOLD, sw=8)
    for side in (-1, 1):
        for j in range(5):
            x = 540 + side * (330 + j * 55)
            y = 1360 + j * 110
            s.path(f"M{x},{y} V{y + 120}", stroke=P.GOLD, sw=10)
            s.shape(circle(x, y, 14), P.GOLD, k=3)
        s.path(f"M{540 + side * 330},1370 Q{540 + side * 440},1460 {540 + side * 550},1600", stroke="#B8264F", sw=12)
    S.glow(s, 540, 1560, 320, P.WHITE, 0.5)
    S.curtains_stage(s, "#C93A6A", height=1200)
    return s


def t5_gala():
    s = doc()
    S.wallpaper(s, "#F3E2C7", stripes="#EBD3AE", y1=1280)
    for x in (110, 970):
        s.shape(rrect(x - 50, 200, 100, 1080, 16), "#FFF6EC", k=8)
        s.shape(rrect(x - 70, 180, 140, 40, 12), P.GOLD, k=4)
        s.shape(rrect(x - 70, 1260, 140, 40, 12), P.GOLD, k=4)
    arch = "M260,1280 V500 A280,280 0 0 1 820,500 V1280 Z"
    s.shape(arch, "#4B3B72", k=8)
    skyline = s.sub()
    S.city(skyline, 1280, seed=9)
    s.group("".join(skyline.body), clip=s.clip(arch))
    s.path(arch, stroke=P.outline("#4B3B72"), sw=P.LINE)
    S.chandelier(s, 540, 300, 1.2)
    S.floor_boards(s, 1280, "#E9D2B0")
    for x in (150, 930):
        S.table(s, x, 1400, 230, cloth=P.WHITE, trim=P.GOLD)
        s.shape(rrect(x - 12, 1300, 24, 90, 8), P.CREAM, shade=False, line=2.5)
        S.glow(s, x, 1290, 40, P.GOLD, 0.8)
        s.shape(ellipse(x, 1290, 8, 14), P.GOLD, shade=False, line=2)
    s.path(f"M0,1640 H{W}", stroke=P.GOLD, sw=4, opacity=0.5)
    return s


def t6_mature():
    s = doc()
    S.wallpaper(s, "#5E4A7A", stripes="#68538A", y1=1300)
    S.window(s, 240, 240, 600, 720, [(0, "#2E2452"), (1, "#8F6FB0")], frame="#D8C3A5", curtains="#8E3B5E",
             scene=lambda g: (S.stars(g, P.Rand(121), 30, (240, 240, 600, 300), P.WHITE, 3, 9),
                              g.shape(circle(720, 360, 46), "#FFF3C4", k=6), S.city(g, 960, seed=12)))
    S.lamp(s, 960, 1420, 0.95, shade_c="#F6D9A8")
    S.floor_boards(s, 1300, "#8A6A7E")
    S.rug(s, 540, 1640, 420, 120, "#B36A8A", trim="#E6C38E")
    # A low bar counter with glasses on the left.
    s.shape(rrect(-40, 1150, 280, 320, 20), "#7A4E5E", k=10)
    s.shape(rrect(-40, 1130, 300, 40, 14), "#C99A6B", k=4)
    for x in (60, 140, 200):
        s.path(f"M{x},1130 v-30", stroke="#E6DDF0", sw=5)
        s.shape(f"M{x - 20},1060 H{x + 20} Q{x + 20},1100 {x},1102 Q{x - 20},1100 {x - 20},1060 Z", "#F2A7C0",
                k=3, line=2.5)
    P.bokeh(s, P.Rand(122), 16, (0, 0, W, 1200), 20, 60, [P.GOLD, "#F6D9A8"], amin=0.15, amax=0.35, avoid=DOLL)
    return s


def t7_romantic():
    s = doc()
    S.sky(s, [(0, "#FFB3C7"), (0.45, "#FFD3B0"), (0.75, "#FFE9C7"), (1, "#FFD6E0")], h=1300)
    S.glow(s, 540, 720, 420, "#FFF1B8", 0.8)
    s.shape(circle(540, 730, 130), "#FFE29A", k=10)
    S.cloud(s, 200, 380, 0.9, fill="#FFF0F4")
    S.cloud(s, 880, 520, 0.7, fill="#FFF0F4")
    S.hills(s, 960, 70, "#E9B4CF", seed=12, bottom=1000)
    # A calm lake with the sun's reflection, behind the bridge.
    s.shape(f"M-20,960 H{W + 20} V1500 H-20 Z", "#D9BDEB", k=0, shade=False)
    s.add(f'<rect x="0" y="960" width="{W}" height="540" fill="{s.linear([(0, "#E7C3E6", 1), (1, "#C7AEE6", 1)])}"/>')
    for i in range(6):
        w = 300 - i * 40
        s.path(f"M{540 - w / 2},{990 + i * 38} h{w}", stroke="#FFE29A", sw=9 - i, opacity=0.75)
    # The bridge: a wide arch with railings and lanterns.
    s.shape(f"M-20,1240 Q540,930 {W + 20},1240 V1330 Q540,1030 -20,1330 Z", "#E7B9A3", k=10)
    for i in range(13):
        t = i / 12
        x = -20 + t * (W + 40)
        y = 1240 - 4 * t * (1 - t) * 155   # on the deck's curve (half the control point's lift)
        s.path(f"M{x:.1f},{y:.1f} v-90", stroke=P.outline("#F3D3C1"), sw=14)
        s.path(f"M{x:.1f},{y:.1f} v-90", stroke="#F3D3C1", sw=8)
    s.path(f"M-20,1150 Q540,840 {W + 20},1150", stroke="#F3D3C1", sw=12)
    for x in (150, 930):
        y = 1240 - 4 * (x / W) * (1 - x / W) * 155
        s.path(f"M{x},{y} v-200", stroke="#8D6E97", sw=10)
        S.glow(s, x, y - 230, 70, P.GOLD, 0.8)
        s.shape(rrect(x - 24, y - 262, 48, 64, 14), P.BUTTER, k=4)
    s.shape(f"M-20,1420 Q540,1360 {W + 20},1420 V{H + 20} H-20 Z", "#F6D2D6", k=8)
    for x, y in ((100, 1600), (980, 1650), (200, 1820), (880, 1840)):
        s.shape(heart(x, y, 26), P.ROSE, k=4)
    S.petals(s, P.Rand(131), 30, (0, 0, W, 1300), color=P.BLUSH)
    return s


def t7_spooky():
    s = doc()
    S.sky(s, [(0, "#241B3D"), (0.6, "#4E3A78"), (1, "#8A6AA8")], h=1350)
    S.stars(s, P.Rand(141), 60, (0, 0, W, 900), P.WHITE, 3, 10)
    S.glow(s, 780, 380, 300, "#FFF1B8", 0.4)
    s.shape(circle(780, 380, 150), "#FFF3C4", k=10)
    for x, y, sc in ((220, 300, 1.2), (380, 220, 0.8), (900, 640, 1.0), (140, 560, 0.9)):
        S.bat(s, x, y, sc)
    S.hills(s, 1200, 120, "#3E2E5E", seed=4)
    for x, sx in ((90, 1), (990, -1)):
        d = (f"M{x - 40},1400 Q{x - 20},1000 {x},800 Q{x + sx * 60},700 {x + sx * 180},640 "
             f"M{x},900 Q{x - sx * 60},830 {x - sx * 120},840 M{x + sx * 10},1000 Q{x + sx * 90},960 {x + sx * 170},990")
        s.path(d, stroke="#2A2040", sw=44)
        s.path(d, stroke="#4A3868", sw=34)
    s.shape(f"M-20,1350 Q540,1300 {W + 20},1350 V{H + 20} H-20 Z", "#5C4782", k=8)
    for x, y, sc in ((130, 1560, 1.3), (300, 1720, 0.9), (900, 1600, 1.2), (780, 1780, 0.8)):
        S.glow(s, x, y, 120 * sc, "#FFB36B", 0.35)
        S.pumpkin(s, x, y, sc)
    # A spider web in the top-left corner.
    for i in range(6):
        a = math.radians(i * 18)
        s.path(f"M0,0 L{420 * math.cos(a):.1f},{420 * math.sin(a):.1f}", stroke="#E6DDF0", sw=2.5, opacity=0.7)
    for r in (90, 170, 250, 330):
        d = "M" + " L".join(f"{r * math.cos(math.radians(i * 18)):.1f},{r * math.sin(math.radians(i * 18)):.1f}"
                            for i in range(6))
        s.path(d, stroke="#E6DDF0", sw=2.5, opacity=0.7)
    return s


def t8_workout():
    s = doc()
    S.sky(s, [(0, "#BFE7FF"), (1, "#E9F7FF")], h=1200)
    S.glow(s, 860, 250, 240, "#FFF1B8", 0.8)
    s.shape(circle(860, 250, 95), "#FFE07A", k=9)
    S.cloud(s, 260, 280, 0.8)
    S.cloud(s, 700, 420, 0.6)
    S.cloud(s, 420, 560, 0.45)
    S.hills(s, 1000, 80, "#BDEBCB", seed=2)
    # Stands with a banner, then the running track.
    s.shape(f"M-20,900 H{W + 20} V1120 H-20 Z", "#D7CBEA", k=8)
    for i in range(3):
        s.path(f"M-20,{950 + i * 60} H{W + 20}", stroke="#C4B5DE", sw=10)
    # A cheering crowd: little round heads in rows on the stands.
    rnd = P.Rand(181)
    for row in range(3):
        for i in range(24):
            x = 20 + i * 45 + (row % 2) * 22
            y = 935 + row * 60
            s.shape(circle(x, y, 15), rnd.choice([P.BLUSH, P.SKY, P.BUTTER, P.MINT, P.LILAC, P.PEACH]), k=3, line=2.5)
    S.bunting(s, -20, 640, W + 20, 640, 30, 12)
    for x in (150, 930):
        S.tree(s, x, 900, 0.9, leaf="#A8E0CB", seed=x)
    s.shape(rrect(290, 700, 500, 150, 30), P.TEAL, k=6)
    s.shape(rrect(310, 716, 460, 100, 20), "#1F8F86", k=0, shade=False)
    s.text(540, 790, "GO! GO! GO!", 64, fill=P.WHITE, stroke=P.outline(P.TEAL), sw=6)
    s.shape(f"M-20,1120 H{W + 20} V{H + 20} H-20 Z", "#FF9E8A", k=0, shade=False)
    for i in range(1, 6):
        y = 1120 + i * 150 + i * i * 4
        s.path(f"M-20,{y} H{W + 20}", stroke=P.WHITE, sw=8, opacity=0.9)
    s.path("M-20,1120 H1100", stroke=P.outline("#FF9E8A"), sw=P.LINE + 1)
    S.dumbbell(s, 150, 1800, 1.0, P.VIOLET)
    S.dumbbell(s, 930, 1760, 0.9, P.ROSE)
    s.shape(rrect(820, 1420, 220, 60, 30), P.MINT, k=5)
    for x, y in ((70, 1300), (1010, 1300), (260, 1600)):
        s.shape(f"M{x - 26},{y + 60} L{x},{y - 20} L{x + 26},{y + 60} Z", "#FFB36B", k=4)
        s.path(f"M{x - 14},{y + 24} H{x + 14}", stroke=P.WHITE, sw=8)
    s.shape(rrect(960, 1560, 50, 110, 18), P.SKY, k=5)
    s.shape(rrect(968, 1536, 34, 30, 8), P.VIOLET, k=3)
    s.shape(circle(120, 1440, 55), P.GOLD, k=6)
    s.path("M70,1440 H170 M120,1390 V1490", stroke=P.outline(P.GOLD), sw=5)
    return s


def t9_fairy():
    s = doc()
    S.sky(s, [(0, "#A98BE0"), (0.55, "#E2C8F5"), (1, "#FFE3F0")], h=1350)
    S.stars(s, P.Rand(151), 40, (0, 0, W, 900), P.WHITE, 4, 12)
    S.castle(s, 540, 1060, 0.55, wall="#F1E4FF", roof="#C7A6F5")
    S.hills(s, 1150, 100, "#B9E3D0", seed=7)
    for x, y, sc, c in ((80, 1350, 1.5, "#9FD9C0"), (1000, 1330, 1.4, "#A8E0CB"), (260, 1150, 0.8, "#B4E6D3"),
                        (820, 1140, 0.8, "#B4E6D3")):
        S.tree(s, x, y, sc, leaf=c, seed=int(x) + 2)
    s.shape(f"M-20,1330 Q540,1280 {W + 20},1330 V{H + 20} H-20 Z", "#C8EEDB", k=8)
    s.shape("M440,1920 Q490,1520 540,1330 Q590,1520 640,1920 Z", "#FFF1DA", k=6)
    for x, y, sc, c in ((150, 1640, 1.0, P.ROSE), (280, 1800, 0.7, P.VIOLET), (930, 1700, 1.1, P.TEAL), (820, 1840, 0.6, P.ROSE)):
        S.mushroom(s, x, y, sc, c)
    rnd = P.Rand(152)
    for _ in range(30):
        x, y = rnd.uniform(0, W), rnd.uniform(900, 1880)
        if 300 < x < 780:
            continue
        S.glow(s, x, y, 26, P.BUTTER, 0.8)
        s.add(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="4" fill="#FFFFFF"/>')
    return s


def t9_castle():
    s = doc()
    S.wallpaper(s, "#F3E4FF", stripes="#EAD6FB", y1=1300)
    for x in (60, 1020):
        s.shape(rrect(x - 60, 0, 120, 1300, 20), "#FFF6FB", k=8)
        s.shape(rrect(x - 80, 1240, 160, 60, 16), P.GOLD, k=4)
    for x in (300, 780):
        s.shape(f"M{x - 140},1300 V500 A140,140 0 0 1 {x + 140},500 V1300 Z", "#D8C1F5", k=8)
        s.shape(f"M{x - 110},1300 V520 A110,110 0 0 1 {x + 110},520 V1300 Z", "#EBDDFF", k=6)
        s.shape(star(x, 560, 30, inner=0.45, round_=0.2), P.GOLD, k=3)
    S.chandelier(s, 540, 260, 1.1)
    for side in (-1, 1):
        for j in range(3):
            x = 540 + side * (200 + j * 120)
            s.path(f"M{x},0 Q{x + side * 40},300 {x + side * 10},560", stroke=P.BLUSH, sw=22, opacity=0.8)
    S.floor_boards(s, 1300, "#F7EAF6")
    s.shape("M400,1920 L470,1300 H610 L680,1920 Z", "#E0457F", k=6)
    s.path("M400,1920 L470,1300 M680,1920 L610,1300", stroke=P.GOLD, sw=8)
    S.glow(s, 540, 1600, 380, P.WHITE, 0.5)
    S.stars(s, P.Rand(161), 30, (0, 0, W, 1300), P.GOLD, 5, 12, avoid=DOLL)
    return s


def t10_home():
    s = doc()
    S.wallpaper(s, "#FFF1DA", stripes="#FFE8C7", y1=1320)
    S.window(s, 330, 280, 420, 500, [(0, "#CDE8FF"), (1, "#FFF6EC")], curtains=P.MINT,
             scene=lambda g: (S.cloud(g, 460, 420, 0.6), S.tree(g, 660, 800, 0.8, leaf="#A8E0CB")))
    S.frame(s, 70, 420, 170, 210, P.PEACH, art=0)
    S.frame(s, 860, 380, 160, 140, P.SKY, art=1)
    S.frame(s, 880, 560, 130, 160, P.LILAC, art=2)
    S.shelf(s, 40, 820, 220, seed=11)
    S.floor_boards(s, 1320, "#EFD3BC")
    S.rug(s, 540, 1640, 440, 130, P.PEACH, trim=P.CREAM)
    S.sofa(s, 150, 1560, w=340, color=P.BLUSH)
    S.lamp(s, 960, 1450, 0.9)
    S.plant(s, 880, 1800, 0.9, pot=P.SKY)
    # A sleeping cat in its basket.
    s.shape(ellipse(300, 1830, 110, 40), "#E7C3A8", k=5)
    s.shape(ellipse(300, 1800, 80, 40), "#FFFFFF", k=5)
    s.shape(poly([(250, 1780), (262, 1745), (278, 1775)]), "#FFFFFF", k=2, line=2.5)
    s.shape(poly([(290, 1775), (305, 1742), (316, 1776)]), "#FFFFFF", k=2, line=2.5)
    P.bokeh(s, P.Rand(171), 12, (0, 0, W, 1300), 20, 60, [P.WHITE, P.BUTTER], avoid=DOLL)
    return s


SCREENS = {"HOME_BG": home, "PROGRESS_BG": progress, "WIN_BG": win, "LOSE_BG": lose, "GALLERY_BG": gallery,
           "RANROMTHEME_BG": random_theme, "INGAME_BG": ingame}
THEME_SCENES = {1: t1_party, 2: t2_beach, 3: t3_spring, 4: t4_dance, 5: t5_spotlight, 6: t6_mature,
                7: t7_romantic, 8: t8_workout, 9: t9_fairy, 10: t10_home}
SECOND_SCENES = {3: t3_wedding, 5: t5_gala, 7: t7_spooky, 9: t9_castle}


def hint(scene):
    s = scene()
    s.w, s.h = HINT_SIZE
    return s.render()


def card(scene, tid):
    """A theme card: the scene's upper middle in a rounded frame, a cream band at the bottom
    where the draw screen writes the title."""
    cw, ch = CARD_SIZE
    c = P.Svg(cw, ch)
    inner = scene()
    # The scene's full width from y 380 down, scaled into the card's picture area.
    sx = (cw - 16) / W
    pic = c.sub()
    pic.body = inner.body
    c.defs.extend(inner.defs)
    clip = c.clip(rrect(8, 8, cw - 16, ch - 16, 26))
    c.shape(rrect(4, 4, cw - 8, ch - 8, 30), P.WHITE, k=6)
    c.group(f'<g transform="translate(8,8) scale({sx:.5f}) translate(0,-380)">{"".join(pic.body)}</g>', clip=clip)
    c.add(f'<path d="{rrect(8, ch - 78, cw - 16, 70, 0)}" fill="{P.CREAM}" opacity="0.92" clip-path="{clip}"/>')
    c.path(rrect(8, 8, cw - 16, ch - 16, 26), stroke=P.outline(P.LILAC), sw=P.LINE)
    c.shape(circle(cw - 34, 34, 20), P.ROSE, k=3)
    c.text(cw - 34, 42, str(tid), 22, fill=P.WHITE)
    return c.render()


def _titles(path, _work):
    data = {str(k): v.upper() for k, v in THEMES.items()}
    data.update({f"{k}_1": v.upper() for k, v in SECOND.items()})
    tmp = path + ".part"
    with open(tmp, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")
    os.replace(tmp, path)


def items():
    it = {}
    for name, fn in SCREENS.items():
        it[name] = [Out(f"Background/{name}.jpg", W, H, svg=lambda fn=fn: fn().render())]
    for tid, fn in THEME_SCENES.items():
        it[f"theme{tid}"] = [Out(f"Background/{tid}.jpg", W, H, svg=lambda fn=fn: fn().render()),
                             Out(f"HintBG/{tid}.jpg", *HINT_SIZE, svg=lambda fn=fn: hint(fn)),
                             Out(f"RandomScreen/{tid}.png", *CARD_SIZE, svg=lambda fn=fn, t=tid: card(fn, t))]
    for tid, fn in SECOND_SCENES.items():
        it[f"theme{tid}_1"] = [Out(f"Background/{tid}_1.jpg", W, H, svg=lambda fn=fn: fn().render()),
                               Out(f"HintBG/{tid}_1.jpg", *HINT_SIZE, svg=lambda fn=fn: hint(fn))]
    it["titles"] = [Out("RandomScreen/titles.json", write=_titles)]
    return it

"""Glyphs of the dress-up screen's player tools (step back and forward, look codes, search and
the shuffle's locks), in the same 120 x 120 house style as glyphs.py."""
import pastel as P
from glyphs import _g, lock, undo
from pastel import circle, rrect


def redo(svg, x, y, s=1.0):
    """The undo arrow turned the other way, in lilac: a step forward through the history."""
    undo(svg, x, y, s, fill=P.LILAC, edge=P.VIOLET, mirror=True)


def step_back(svg, x, y, s=1.0):
    """The undo arrow in lilac: a step back through the history (undo itself resets the look)."""
    undo(svg, x, y, s, fill=P.LILAC, edge=P.VIOLET)


def copy_look(svg, x, y, s=1.0):
    """Two cards, the front one with a hanger's hook: the look taken as a code."""
    def d(g, lw):
        g.shape(rrect(18, 14, 62, 76, 14), P.SKY, line=lw, k=6)
        g.shape(rrect(40, 32, 62, 76, 14), P.CREAM, line=lw, k=6)
        g.path("M71,52 a7,7 0 1 1 7,7 v6 M58,84 L78,66 L98,84", stroke=P.outline(P.VIOLET), sw=lw)
    _g(svg, x, y, s, d)


def paste_look(svg, x, y, s=1.0):
    """A clipboard holding a card: a code put back on the doll."""
    def d(g, lw):
        g.shape(rrect(22, 20, 76, 88, 14), P.PEACH, line=lw, k=6)
        g.shape(rrect(44, 12, 32, 20, 8), P.GOLD, line=lw, shade=False)
        g.shape(rrect(34, 40, 52, 56, 10), P.CREAM, line=lw * 0.8, shade=False)
        g.path("M46,58 H74 M46,72 H74 M46,86 H64", stroke=P.outline(P.PEACH), sw=lw * 0.8)
    _g(svg, x, y, s, d)


def search(svg, x, y, s=1.0):
    def d(g, lw):
        g.path("M74,74 L104,104", stroke=P.outline(P.VIOLET), sw=lw + 18)
        g.path("M74,74 L104,104", stroke=P.VIOLET, sw=18)
        g.shape(circle(50, 50, 34), P.SKY, line=lw, k=7)
        g.shape(circle(50, 50, 22), P.WHITE, line=lw * 0.7, shade=False)
        g.shine(38, 38, 12, 6, 0.8)
    _g(svg, x, y, s, d)


def unlock(svg, x, y, s=1.0):
    """The lock with its shackle open: a category the shuffle may change."""
    def d(g, lw):
        g.path("M34,56 V34 A26,26 0 0 1 86,34 V40", stroke=P.outline(P.GREY), sw=lw + 12)
        g.path("M34,56 V34 A26,26 0 0 1 86,34 V40", stroke="#D9D1E2", sw=12)
        g.shape(rrect(20, 52, 80, 60, 16), P.MINT, line=lw, k=7, stroke=P.outline(P.TEAL))
        g.shape(circle(60, 76, 8), P.outline(P.TEAL), line=0, shade=False)
        g.path(rrect(56, 78, 8, 18, 4), fill=P.outline(P.TEAL))
    _g(svg, x, y, s, d)


GLYPHS = {
    "step_back": step_back, "redo": redo, "copy_look": copy_look, "paste_look": paste_look,
    "search": search, "unlock": unlock, "locked": lock,
}

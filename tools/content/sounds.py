"""Interface sound effects, each a sox recipe of a few synthesised layers.

A layer is (start seconds, synth arguments, effects); the layers of a clip are mixed, then the
clip's own effects run (reverb tails, tone), then loudness levelling and Ogg encoding.
Soft attacks everywhere (at least 1-2 ms) so no clip starts with a click.
"""
import os

import audio as A
from render import Out

DEPENDS = [A.__file__]

# Equal-tempered pitches used by the recipes.
C4, E4, G4 = 261.63, 329.63, 392.00
C5, E5, G5, B5 = 523.25, 659.25, 783.99, 987.77
C6, E6, G6 = 1046.50, 1318.51, 1567.98


def env(attack, length, decay=False):
    """A smooth attack, then either a held tone that rounds off at the end or (decay) a
    struck tone whose level falls as (1 - t)^2 over the layer, reaching silence exactly."""
    if not decay:
        return ["fade", "q", f"{attack}", f"{length:.4f}", f"{length - attack:.4f}"]
    out = ["fade", "h", f"{attack}"]
    for _ in range(2):
        out += ["fade", "t", "0", f"{length:.4f}", f"{length - attack:.4f}"]
    return out


def bell(t, f, length, vol=0.6, bright=0.25):
    """A soft mallet tone: sine with a quieter octave partial, logarithmic decay."""
    fade = env(0.004, length, decay=True)
    return [(t, ["sine", f"{f}"], fade + ["vol", vol], length),
            (t, ["sine", f"{f * 2}"], fade + ["vol", vol * bright], length * 0.6)]


def pluck(t, f, length, vol=0.5):
    fade = env(0.003, length, decay=True)
    return [(t, ["triangle", f"{f}"], ["lowpass", "3500"] + fade + ["vol", vol], length),
            (t, ["sine", f"{f * 0.5}"], fade + ["vol", vol * 0.35], length)]


def brass(t, f, length, vol=0.35):
    fade = ["fade", "q", "0.02", f"{length}", f"{length * 0.5:.3f}"]
    return [(t, ["sawtooth", f"{f}"], ["lowpass", "2200", "lowpass", "3000"] + fade + ["vol", vol], length),
            (t, ["sine", f"{f}"], fade + ["vol", vol], length)]


def click(t, hp=2500, length=0.012, vol=0.5):
    return [(t, ["pinknoise"], ["highpass", str(hp), *env(0.001, length, decay=True),
                                "vol", vol], length)]


def thump(t, f=170, length=0.04, vol=0.6):
    return [(t, ["sine", f"{f * 1.6:.0f}/{f}"], [*env(0.002, length, decay=True),
                                                "vol", vol], length)]


def wood(t, f, vol=0.55):
    """Wood-block tick: a very short pitched knock with a breath of noise."""
    return ([(t, ["sine", f"{f * 1.3:.0f}/{f}"], env(0.001, 0.045, decay=True) + ["vol", vol], 0.045)]
            + click(t, hp=3000, length=0.008, vol=vol * 0.4))


def recipes():
    r = {}
    r["Tap"] = ([(0, ["sine", "1150/430"], env(0.002, 0.07, decay=True) + ["vol", 0.8], 0.07)]
                + click(0, hp=3500, length=0.006, vol=0.25), ["lowpass", "9000"], 0.09)
    r["Collect"] = (bell(0, B5, 0.22, bright=0.35) + bell(0.075, E6, 0.34, bright=0.3)
                    + click(0, hp=6000, length=0.01, vol=0.12), ["reverb", "25", "50", "40"], 0.55)
    r["Win"] = (bell(0, C5, 0.2) + bell(0.09, E5, 0.2) + bell(0.18, G5, 0.2) + bell(0.27, C6, 0.5)
                + bell(0.27, E6, 0.5, vol=0.25), ["reverb", "35", "50", "50"], 0.95)
    r["Lose"] = (pluck(0, G4, 0.32) + pluck(0.24, E4, 0.32) + pluck(0.48, C4, 0.7, vol=0.55)
                 + bell(0.48, C5, 0.6, vol=0.15, bright=0.1),
                 ["lowpass", "2800", "reverb", "40", "50", "60"], 1.35)
    r["Winner"] = (brass(0, G4, 0.12) + brass(0.11, C5, 0.12) + brass(0.22, E5, 0.12)
                   + brass(0.33, G5, 0.9, vol=0.3) + brass(0.33, E5, 0.9, vol=0.25)
                   + brass(0.33, C5, 0.9, vol=0.25) + bell(0.33, C6, 0.8, vol=0.3)
                   + bell(0.33, G6, 0.6, vol=0.12), ["reverb", "45", "50", "70"], 1.6)
    r["Random"] = ([(0, ["sine", "2600/1700"], env(0.001, 0.025, decay=True) + ["vol", 0.7], 0.025)]
                   + click(0, hp=4000, length=0.006, vol=0.2), ["highpass", "300"], 0.05)
    # One tick-tock second: the clip itself loops without a gap.
    r["Waiting"] = (wood(0.002, 1900) + wood(0.502, 1400, vol=0.45), ["lowpass", "7000"], 1.0)
    sparkles = []
    for i, (t, f) in enumerate([(0, 2093), (0.05, 2637), (0.1, 3136), (0.16, 2794), (0.21, 3520),
                                (0.27, 4186), (0.33, 3951), (0.4, 4699), (0.47, 5274)]):
        sparkles += bell(t, f, 0.12, vol=0.35 - 0.015 * i, bright=0.2)
    r["Grading"] = (sparkles, ["reverb", "50", "50", "80", "highpass", "800"], 1.0)
    r["Heart_Progress"] = ([(0, ["pinknoise"], ["highpass", "700", "lowpass", "5000", "fade", "h", "0.55", "0.75",
                                               "0.2", "vol", 0.5], 0.75),
                            (0, ["sine", "420/1250"], ["fade", "h", "0.55", "0.75", "0.2", "vol", 0.22], 0.75),
                            (0, ["sine", "630/1875"], ["fade", "h", "0.55", "0.75", "0.2", "vol", 0.08], 0.75)]
                           + bell(0.55, E6, 0.3, vol=0.25, bright=0.2),
                           ["flanger", "2", "3", "0", "60", "0.6", "sine", "reverb", "30"], 1.0)
    # The shutter in two halves: the press, then the curtain coming back.
    r["Camera_Upper_Half"] = (click(0.001, hp=1800, length=0.02, vol=0.6) + thump(0.001, 190, 0.035)
                              + click(0.028, hp=3000, length=0.012, vol=0.35),
                              ["lowpass", "10000", "reverb", "10", "50", "20"], 0.16)
    r["Camera_Lower_Half"] = (click(0.001, hp=1200, length=0.028, vol=0.55) + thump(0.001, 140, 0.045)
                              + bell(0.03, 3300, 0.05, vol=0.12, bright=0.0),
                              ["lowpass", "9000", "reverb", "10", "50", "20"], 0.18)
    return r


def _build(name, out, work):
    layers, post, total = recipes()[name]
    parts = []
    for i, (t, synth, fx, length) in enumerate(layers):
        parts.append(A.layer(work, f"{name}_{i}", [f"{length:.4f}"] + synth, at=t, effects=fx))
    raw = os.path.join(work, name + ".mix.wav")
    # Trim to the clip length; the last 5 ms fade out so tails never end on a step.
    A.mix(parts, raw, effects=["pad", "0", "1"] + list(post) + ["trim", "0", f"{total}",
                                             "fade", "q", "0", f"{total}", "0.005"])
    A.finish(raw, out, work)


def items():
    return {n: [Out(f"Sounds/{n}.ogg", write=lambda path, work, n=n: _build(n, path, work))]
            for n in recipes()}

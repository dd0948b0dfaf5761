"""Music loops: ABC notation (content/world/music/<name>.abc) -> MIDI (abc2midi) -> audio
(fluidsynth with the General MIDI soundfont) -> a seamless loop -> Ogg.

The loop is exactly the tune's length (bars x beats at its tempo, read from the ABC header and
its `%loop-bars:` line). Whatever sounds past the end (releases, reverb) is added onto the start,
where it would sound if the tune went round again, so the seam is continuous.
"""
import os
import re
from fractions import Fraction

import numpy as np

import audio as A
from render import Out

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCES = os.path.normpath(os.path.join(HERE, "..", "..", "content", "world", "music"))
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
TUNES = ("BGM", "BattleBGM")
DEPENDS = [A.__file__]


def loop_seconds(abc_text):
    bars = int(re.search(r"^%loop-bars:\s*(\d+)", abc_text, re.M).group(1))
    num, den = (int(v) for v in re.search(r"^M:\s*(\d+)/(\d+)", abc_text, re.M).groups())
    beat, bpm = re.search(r"^Q:\s*(\d+/\d+)\s*=\s*(\d+)", abc_text, re.M).groups()
    # Length of a bar in tempo beats, times seconds per beat.
    bar_beats = Fraction(num, den) / Fraction(beat)
    return float(bars * bar_beats * 60 / int(bpm))


def _read(path):
    import wave
    with wave.open(path) as w:
        assert w.getframerate() == A.RATE and w.getsampwidth() == 2, path
        data = np.frombuffer(w.readframes(w.getnframes()), dtype=np.int16)
        return data.reshape(-1, w.getnchannels()).astype(np.float64) / 32768.0


def _write(path, x):
    import wave
    with wave.open(path, "wb") as w:
        w.setnchannels(x.shape[1])
        w.setsampwidth(2)
        w.setframerate(A.RATE)
        w.writeframes((np.clip(x, -1, 1) * 32767).astype(np.int16).tobytes())


def make_loop(x, n):
    """The first n frames of x with everything after frame n folded back onto the start."""
    out = x[:n].copy()
    tail = x[n:]
    k = min(len(tail), n)
    out[:k] += tail[:k]
    return out


def seam_jump(x):
    """Size of the step at the loop point relative to the loop's typical sample-to-sample step."""
    d = np.abs(np.diff(x, axis=0))
    typical = float(np.percentile(d, 99)) or 1e-9
    return float(np.max(np.abs(x[0] - x[-1]))) / typical


def _build(name, out, work):
    src = os.path.join(SOURCES, name + ".abc")
    with open(src, encoding="utf-8") as f:
        text = f.read()
    mid = os.path.join(work, name + ".mid")
    A.run(["abc2midi", src, "-o", mid, "-silent"])
    wav = os.path.join(work, name + ".synth.wav")
    A.run(["fluidsynth", "-q", "-n", "-i", "-g", "0.5", "-r", str(A.RATE), "-F", wav, "-T", "wav",
           "-O", "s16", SOUNDFONT, mid])
    x = _read(wav)
    n = round(loop_seconds(text) * A.RATE)
    if len(x) < n:
        x = np.vstack([x, np.zeros((n - len(x), x.shape[1]))])
    loop = make_loop(x, n)
    jump = seam_jump(loop)
    if jump > 1.0:
        raise RuntimeError(f"{name}: loop seam step {jump:.2f}x the largest normal step")
    looped = os.path.join(work, name + ".loop.wav")
    _write(looped, loop)
    A.finish(looped, out, work, channels=2, target=A.MUSIC_LUFS, music=True, quality=4)


def items():
    return {n: [Out(f"Sounds/{n}.ogg", write=lambda path, work, n=n: _build(n, path, work),
                    deps=[os.path.join(SOURCES, n + ".abc")])] for n in TUNES}

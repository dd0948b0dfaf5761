"""The doll's voice lines: espeak-ng with a young female variant, then sox makes it friendlier:
a little higher and quicker (resampled like a faster tape, which leaves no time-stretch
artefacts), the buzzy top and the boomy bottom rolled off, a touch of chorus and room so it no
longer sounds like a bare formant synthesiser."""
import os

import audio as A
from render import Out

HERE = os.path.dirname(os.path.abspath(__file__))
LINES = os.path.normpath(os.path.join(HERE, "..", "..", "content", "world", "voices.txt"))
VOICE = "en-us+f4"
SPEED = 165      # words a minute: lively but clear
PITCH = 72       # espeak's 0..99 base pitch
DEPENDS = [A.__file__, LINES]
RANGE = "x-high"  # a wide intonation reads as cheerful


def lines():
    with open(LINES, encoding="utf-8") as f:
        return [l.strip() for l in f if l.strip() and not l.startswith("#")]


def _build(text, out, work):
    raw = os.path.join(work, "espeak.wav")
    ssml = f'<speak><prosody range="{RANGE}">{text}</prosody></speak>'
    A.run(["espeak-ng", "-m", "-v", VOICE, "-s", str(SPEED), "-p", str(PITCH), "-g", "1", "-w", raw, ssml])
    if not os.path.exists(raw):
        raise RuntimeError(f"espeak-ng wrote nothing for {text!r}")
    shaped = os.path.join(work, "shaped.wav")
    A.sox(raw, "-r", A.RATE, "-c", 1, "-b", 32, "-e", "floating-point", shaped,
          "silence", "1", "0.01", "-50d", "reverse", "silence", "1", "0.01", "-50d", "reverse",
          "speed", "1.11", "rate", "-v", str(A.RATE), "highpass", "160", "lowpass", "6000", "lowpass", "7000", "equalizer", "3200", "1.2q", "-4",
          "equalizer", "1800", "1q", "2", "chorus", "0.7", "0.8", "40", "0.3", "0.25", "2", "-s",
          "pad", "0.02", "0.3", "reverb", "18", "50", "30", "fade", "q", "0.01",
          "reverse", "fade", "q", "0.12", "reverse")
    A.finish(shaped, out, work)


def items():
    return {f"Voice{i}": [Out(f"Sounds/Voice{i}.ogg", write=lambda path, work, t=t: _build(t, path, work))]
            for i, t in enumerate(lines(), start=1)}

"""Audio helpers of the world content: sox layering, loudness measurement and Ogg encoding.

Loudness follows ITU-R BS.1770 (K-weighting, 400 ms blocks, absolute and relative gates); sox
does the filtering (its biquad effect), numpy the block sums, so a 90 s loop is measured in
well under a second.
"""
import math
import os
import subprocess

import numpy as np

RATE = 44100
PEAK_CEILING_DB = -1.0     # true-peak headroom kept by every clip
MUSIC_LUFS = -16.0         # integrated loudness of the loops
CLIP_LUFS = -16.0          # loudest 400 ms of an effect or a voice line


def run(args):
    p = subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if p.returncode != 0:
        raise RuntimeError(f"{' '.join(args)}\n{p.stderr.strip()}")


def sox(*args):
    run(["sox", "-V1"] + [str(a) for a in args])


def layer(work, name, synth, at=0.0, effects=()):
    """One sound layer: `synth` is sox's synth argument list (duration first), started `at`
    seconds into the clip, with optional sox effects. Returns the WAV path."""
    out = os.path.join(work, name + ".wav")
    sox("-n", "-r", RATE, "-c", 1, "-b", 32, "-e", "floating-point", out,
        "synth", *synth, *effects, "pad", f"{at:.4f}")
    return out


def mix(inputs, out, effects=()):
    if len(inputs) == 1:
        sox(inputs[0], out, *effects)
    else:
        args = []
        for p in inputs:
            args += ["-v", "1", p]
        sox("-m", *args, out, *effects)
    return out


def _read_f32(path, channels):
    raw = subprocess.run(["sox", "-V1", path, "-t", "f32", "-r", str(RATE), "-c", str(channels), "-"],
                         check=True, capture_output=True).stdout
    return np.frombuffer(raw, dtype=np.float32).reshape(-1, channels)


def _kweight_biquads(fs):
    # BS.1770 pre-filter (high shelf) and RLB high pass, recomputed for the sample rate.
    g, fc, q = 3.999843853973347, 1681.974450955533, 0.7071752369554196
    a = 10 ** (g / 40)
    w0 = 2 * math.pi * fc / fs
    al = math.sin(w0) / (2 * q)
    c = math.cos(w0)
    shelf = (a * ((a + 1) + (a - 1) * c + 2 * math.sqrt(a) * al), -2 * a * ((a - 1) + (a + 1) * c),
             a * ((a + 1) + (a - 1) * c - 2 * math.sqrt(a) * al), (a + 1) - (a - 1) * c + 2 * math.sqrt(a) * al,
             2 * ((a - 1) - (a + 1) * c), (a + 1) - (a - 1) * c - 2 * math.sqrt(a) * al)
    fc, q = 38.13547087602444, 0.5003270373238773
    w0 = 2 * math.pi * fc / fs
    al = math.sin(w0) / (2 * q)
    c = math.cos(w0)
    hp = ((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + al, -2 * c, 1 - al)
    return shelf, hp


def loudness(path, channels):
    """(integrated LUFS, loudest 400 ms block LUFS, sample peak dBFS) of a file."""
    shelf, hp = _kweight_biquads(RATE)
    raw = subprocess.run(["sox", "-V1", path, "-t", "f32", "-r", str(RATE), "-c", str(channels), "-",
                          "biquad", *[f"{v:.12f}" for v in shelf], "biquad", *[f"{v:.12f}" for v in hp]],
                         check=True, capture_output=True).stdout
    k = np.frombuffer(raw, dtype=np.float32).reshape(-1, channels).astype(np.float64)
    peak = float(np.max(np.abs(_read_f32(path, channels)))) if k.size else 0.0
    block, hop = int(0.4 * RATE), int(0.1 * RATE)
    if len(k) < block:
        k = np.vstack([k, np.zeros((block - len(k), channels))])
    sq = np.cumsum(np.vstack([np.zeros((1, channels)), k * k]), axis=0)
    starts = np.arange(0, len(k) - block + 1, hop)
    ms = ((sq[starts + block] - sq[starts]) / block).sum(axis=1)
    lk = -0.691 + 10 * np.log10(np.maximum(ms, 1e-12))
    gated = ms[lk > -70]
    if gated.size == 0:
        return -70.0, -70.0, -120.0
    rel = -0.691 + 10 * math.log10(gated.mean()) - 10
    gated2 = ms[(lk > -70) & (lk > rel)]
    integrated = -0.691 + 10 * math.log10(gated2.mean())
    return integrated, float(lk.max()), 20 * math.log10(max(peak, 1e-9))


def finish(wav, out_ogg, work, channels=1, target=CLIP_LUFS, music=False, quality=4):
    """Brings a clip to the target loudness without passing the peak ceiling, then encodes it."""
    integrated, loudest, peak = loudness(wav, channels)
    measured = integrated if music else loudest
    gain = min(target - measured, PEAK_CEILING_DB - peak)
    leveled = os.path.join(work, os.path.basename(out_ogg) + ".leveled.wav")
    sox(wav, "-b", 16, "-c", channels, "-r", RATE, leveled, "gain", f"{gain:.2f}", "dither", "-s")
    tmp = out_ogg + ".part"
    run(["oggenc", "-Q", "-q", str(quality), "-o", tmp, leveled])
    os.replace(tmp, out_ogg)
    return gain

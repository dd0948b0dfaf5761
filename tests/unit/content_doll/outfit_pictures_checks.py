#!/usr/bin/env python3
"""`pastelia-tools outfit-pictures` on the packaged doll: a whole doll, a crop, a silhouette in one
colour with the doll's own outline, and job files that must fail the content build instead of
drawing a bare doll (an item the catalog lacks, an outfit of the wrong length, a path leaving the
data folder).

outfit_pictures_checks.py TOOL DATA_DIR
"""
import json
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

TOOL, DATA = os.path.abspath(sys.argv.pop(1)), os.path.abspath(sys.argv.pop(1))


def read_png(path):
    """RGBA rows of an 8-bit, non-interlaced truecolour-with-alpha PNG (what the tool writes)."""
    with open(path, "rb") as f:
        blob = f.read()
    assert blob[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, w = 8, b"", 0
    while pos < len(blob):
        n, kind = struct.unpack(">I4s", blob[pos:pos + 8])
        body = blob[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert (depth, ctype, interlace) == (8, 6, 0), (depth, ctype, interlace)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw, stride, rows, prev = zlib.decompress(idat), w * 4, [], bytearray(w * 4)
    for y in range(h):
        ft, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b, c = prev[i], prev[i - 4] if i >= 4 else 0
            if ft == 1:
                line[i] = (line[i] + a) & 255
            elif ft == 2:
                line[i] = (line[i] + b) & 255
            elif ft == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif ft == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return w, h, rows


class OutfitPictures(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.data = self.tmp.name
        for sub in ("Doll", "Catalog"):
            os.symlink(os.path.join(DATA, sub), os.path.join(self.data, sub))

    def tearDown(self):
        self.tmp.cleanup()

    def run_jobs(self, pictures):
        jobs = os.path.join(self.data, "jobs.json")
        with open(jobs, "w", encoding="utf-8") as f:
            json.dump({"pictures": pictures}, f)
        return subprocess.run([TOOL, "outfit-pictures", "--data", self.data, "--jobs", jobs],
                              capture_output=True, text=True, timeout=120)

    def test_whole_doll_crop_and_silhouette(self):
        r = self.run_jobs([
            {"out": "t/full.png", "width": 64, "height": 96},
            {"out": "t/head.png", "width": 64, "height": 64, "crop": [0, 0, 1, 0.3], "background": "#FFF3F8"},
            {"out": "t/shadow.png", "width": 64, "height": 96, "silhouette": "#5B4A7A"},
        ])
        self.assertEqual(r.returncode, 0, r.stderr)
        w, h, full = read_png(os.path.join(self.data, "t/full.png"))
        self.assertEqual((w, h), (64, 96))
        drawn = [(x, y) for y in range(h) for x in range(w) if full[y][x * 4 + 3] > 0]
        self.assertGreater(len(drawn), w * h // 10, "the doll covers a good part of its picture")
        self.assertLess(len(drawn), w * h, "and leaves the corners clear")
        _, _, head = read_png(os.path.join(self.data, "t/head.png"))
        self.assertTrue(all(row[x * 4 + 3] == 255 for row in head for x in range(64)), "a backdrop is opaque")
        _, _, shadow = read_png(os.path.join(self.data, "t/shadow.png"))
        for y in range(h):
            for x in range(w):
                a = shadow[y][x * 4 + 3]
                self.assertEqual(a > 0, full[y][x * 4 + 3] > 0, "the silhouette keeps the doll's outline")
                if a:
                    self.assertEqual(tuple(shadow[y][x * 4:x * 4 + 3]), (0x5B, 0x4A, 0x7A))

    def test_job_files_that_must_fail_the_build(self):
        cases = [
            ("unknown item", {"out": "t/a.png", "wear": ["04_Dress/NoSuchDress"]}),
            ("item without category", {"out": "t/a.png", "wear": ["NoSlash"]}),
            ("short outfit", {"out": "t/a.png", "outfit": "BASE,BASE"}),
            ("path leaving the folder", {"out": "../escape.png"}),
            ("absolute path", {"out": "/tmp/escape.png"}),
            ("colour not #RRGGBB", {"out": "t/a.png", "silhouette": "purple"}),
            ("crop upside down", {"out": "t/a.png", "crop": [0, 0.5, 1, 0.2]}),
            ("size out of range", {"out": "t/a.png", "width": 0}),
        ]
        for name, job in cases:
            with self.subTest(name):
                r = self.run_jobs([job])
                self.assertEqual(r.returncode, 1, name)
                self.assertIn("picture 0", r.stderr)
        self.assertFalse(os.path.exists(os.path.join(os.path.dirname(self.data), "escape.png")))


if __name__ == "__main__":
    unittest.main()

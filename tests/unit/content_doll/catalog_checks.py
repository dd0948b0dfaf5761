#!/usr/bin/env python3
"""The catalog generator's check of the default outfit: the packaged policy passes, and a policy
whose default outfit would start a free look with untinted hair or bare feet fails the build.

catalog_checks.py SOURCE_DIR
"""
import copy
import json
import os
import sys
import unittest

SRC = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "..")
sys.path.insert(0, os.path.join(SRC, "tools", "doll"))
import catalog  # noqa: E402


def load(name):
    with open(os.path.join(SRC, "content", "doll", name), encoding="utf-8") as f:
        return json.load(f)


class DefaultOutfit(unittest.TestCase):
    def setUp(self):
        self.policy = load("catalog.json")
        self.wardrobe = load("wardrobe.json")

    def test_the_packaged_catalog_dresses_a_fresh_doll(self):
        items = catalog.build(self.policy, self.wardrobe)
        o = catalog.default_outfit(items)
        colours = {i["itemName"]: i for i in items[2]["listItem"]}
        for entry, layer in ((o[19], 1), (o[20], 2)):
            it = colours[entry.split("/", 1)[1]]
            self.assertEqual(it["posCell"], layer, entry)
            self.assertFalse(it["isShow"], entry)
            self.assertEqual(len(it["colorData"]), 1, entry)
        self.assertNotEqual(o[13], catalog.BASE)

    def test_a_default_outfit_with_untinted_hair_or_bare_feet_fails(self):
        def no_shoes(p):
            del p["defaults"]["14_Shoes"]

        def no_natural_hair(p):
            del p["natural_hair"]

        def half_natural_hair(p):
            del p["natural_hair"]["down"]

        for name, spoil, words in (("no default shoes", no_shoes, "bare feet"),
                                   ("no natural hair", no_natural_hair, "natural_hair"),
                                   ("no lower-layer colour", half_natural_hair, "down")):
            with self.subTest(name):
                p = copy.deepcopy(self.policy)
                spoil(p)
                with self.assertRaises(catalog.CatalogError) as e:
                    catalog.build(p, self.wardrobe)
                self.assertIn(words, str(e.exception))

    def test_the_check_reads_the_layer_of_the_colour_it_finds(self):
        items = catalog.build(self.policy, self.wardrobe)
        for it in items[2]["listItem"]:
            if it["itemName"] == "00_L":
                it["posCell"] = 2  # the upper layer's name on a lower-layer colour
        with self.assertRaises(catalog.CatalogError):
            catalog.check_default_outfit(items)


if __name__ == "__main__":
    unittest.main()

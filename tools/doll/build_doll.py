#!/usr/bin/env python3
"""Builds the doll: expands the SVG part templates with the wardrobe's palettes, rasterises the
atlas pages with rsvg-convert (cached by content, in parallel), packs them, and writes the
skeleton and atlas JSON.

usage: build_doll.py CONTENT_DOLL_DIR DATA_DIR CACHE_DIR [--preview LOOK]

Writes DATA_DIR/Doll/{doll.skel.json, doll.atlas.json, doll_N.png, tracks.json, icons.json} and
DATA_DIR/Catalog/{data_item.json, default_items.txt}.
"""
import concurrent.futures
import hashlib
import json
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import catalog  # noqa: E402
import svgtpl  # noqa: E402

PAGE = 2048
PAD = 2
# Neutral art for tinted surfaces: the skin and hair tints multiply these.
FIXED_PALETTES = {
    "skin": {"1": "#FCFAFA"},
    "hair": {"1": "#FBF9F8", "2": "#EFEAE8"},
}
SMOOTH = [0.42, 0, 0.58, 1]


def fail(msg):
    print("build_doll: error: " + msg, file=sys.stderr)
    sys.exit(1)


def load_json(path):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError) as e:
        fail("cannot read %s: %s" % (path, e))


class Doll:
    def __init__(self, src):
        self.src = src
        self.rig = load_json(os.path.join(src, "rig.json"))
        self.wardrobe = load_json(os.path.join(src, "wardrobe.json"))
        self.anims = load_json(os.path.join(src, "animations.json"))
        self.templates = {}
        svgdir = os.path.join(src, "svg")
        for fn in sorted(os.listdir(svgdir)):
            if fn.endswith(".svg"):
                try:
                    self.templates[fn[:-4]] = svgtpl.load_templates(os.path.join(svgdir, fn))
                except Exception as e:  # noqa: BLE001 - report which file is broken
                    fail("template %s: %s" % (fn, e))
        self.bones = {}
        for name, parent, x, y in self.rig["bones"]:
            self.bones[name] = (parent, x, y)
        self.slots = [s[0] for s in self.rig["slots"]]
        self.slot_bone = {s[0]: s[1] for s in self.rig["slots"]}
        self.slot_setup = {s[0]: (s[2] if len(s) > 2 else s[0].lower()) for s in self.rig["slots"]}
        self.regions = {}  # content hash -> region record
        self.order = []    # region hashes in first-use order

    # ------------------------------------------------------------ parts
    def family(self, ref):
        """Parts of "file#family[@FROM=TO...]"; the remaps move parts to other slots (a slot named
        FROM, or FROM_rest, becomes TO or TO_rest), so one drawing serves a shirt and a dress."""
        base, *maps = ref.split("@")
        fname, _, fam = base.partition("#")
        if fname not in self.templates or fam not in self.templates[fname]:
            fail("unknown template family %r" % ref)
        remap = []
        for m in maps:
            a, eq, b = m.partition("=")
            if not eq:
                fail("bad slot remap %r in %r" % (m, ref))
            remap.append((a, b))
        return self.templates[fname][fam], remap

    @staticmethod
    def remapped(slot, remap):
        for a, b in remap:
            if slot == a:
                return b
            if slot.startswith(a + "_"):
                return b + slot[len(a):]
        return slot

    def part_variants(self, part):
        """(slot, bone, mirrored) for each place a template part goes."""
        slot, bone = part.get("data-slot"), part.get("data-bone")
        out = []
        if part.get("data-flip") == "1":
            out.append((slot, bone, True))
        else:
            out.append((slot, bone, False))
        if part.get("data-mirror"):
            mslot, _, mbone = part.get("data-mirror").partition(":")
            out.append((mslot, mbone or bone, True))
        return out

    def render_part(self, part, palette, mirrored, key):
        ex = svgtpl.Expander("p" + key[:10])
        inline = part.get("data-mirror-inline") == "1"
        children = list(part)
        ids = {}
        body = "".join(ex.element(c, palette, mirrored, ids) for c in children)
        box = svgtpl.bbox_of(children)
        if inline:
            ids = {}
            mirror_body = "".join(ex.element(c, palette, not mirrored, ids) for c in children)
            body += '<g transform="translate(700,0) scale(-1,1)">%s</g>' % mirror_body
            box = (min(box[0], 700 - box[2]), box[1], max(box[2], 700 - box[0]), box[3])
        if mirrored:
            body = '<g transform="translate(700,0) scale(-1,1)">%s</g>' % body
            box = (700 - box[2], box[1], 700 - box[0], box[3])
        x0, y0 = int(box[0]) - 1, int(box[1]) - 1
        x1, y1 = int(box[2]) + 2, int(box[3]) + 2
        return body, (x0, y0, x1 - x0, y1 - y0)

    def add_region(self, path_hint, body, box):
        h = hashlib.sha1((repr(box) + body).encode()).hexdigest()
        if h not in self.regions:
            self.regions[h] = {"path": path_hint, "body": body, "box": box}
            self.order.append(h)
        return self.regions[h]

    def world(self, bone):
        _, x, y = self.bones[bone]
        return x - svgtpl.CENTRE_X, svgtpl.SOLE_Y - y

    def skin(self, name, refs, palette):
        """Builds one skin: slot -> attachment name -> attachment. Parts that land on the same
        slot and attachment (a tee and its print, a bodice and its bow) are drawn into one
        region, in the order the item lists them."""
        pieces = {}  # (slot, attachment) -> [(body, box)]
        for entry in refs:
            ref, pal = (entry, palette) if isinstance(entry, str) else (entry[0], entry[1])
            if isinstance(pal, str):
                pal = FIXED_PALETTES[pal]
            elif pal is not palette:
                pal = dict(palette, **pal)
            parts, remap = self.family(ref)
            for part in parts:
                for slot, bone, mirrored in self.part_variants(part):
                    slot = self.remapped(slot, remap)
                    if slot not in self.slot_bone:
                        fail("skin %s: template %s names unknown slot %s" % (name, ref, slot))
                    if bone != self.slot_bone[slot]:
                        fail("skin %s: slot %s is on bone %s, template says %s"
                             % (name, slot, self.slot_bone[slot], bone))
                    aname = part.get("data-attachment") or self.slot_setup[slot]
                    lst = pieces.setdefault((slot, aname), [])
                    key = hashlib.sha1(("%s|%s|%s|%d" % (name, slot, aname, len(lst))).encode()).hexdigest()
                    try:
                        lst.append(self.render_part(part, pal, mirrored, key))
                    except KeyError as e:
                        fail("skin %s, %s: %s" % (name, ref, e))
        att = {}
        for (slot, aname), lst in pieces.items():
            body = "".join(b for b, _ in lst)
            x0 = min(bx[0] for _, bx in lst)
            y0 = min(bx[1] for _, bx in lst)
            x1 = max(bx[0] + bx[2] for _, bx in lst)
            y1 = max(bx[1] + bx[3] for _, bx in lst)
            box = (x0, y0, x1 - x0, y1 - y0)
            hint = "%s/%s_%s" % (name.replace(" ", "_"), slot, aname)
            reg = self.add_region(hint, body, box)
            bx, by = self.world(self.slot_bone[slot])
            cx = box[0] + box[2] / 2 - svgtpl.CENTRE_X
            cy = svgtpl.SOLE_Y - (box[1] + box[3] / 2)
            att.setdefault(slot, {})[aname] = {
                "type": "region", "path": reg["path"],
                "x": round(cx - bx, 2), "y": round(cy - by, 2),
                "width": box[2], "height": box[3],
            }
        return {"name": name, "attachments": att}

    def skins(self):
        out = [self.skin("default", self.rig["default_skin"], self.rig["default_palette"])]
        cats = self.wardrobe["categories"]
        for cat, entry in cats.items():
            base_pal = FIXED_PALETTES.get(entry.get("palette", ""), {})
            for item in entry["items"]:
                pal = dict(item.get("palette", {}))
                pal.update(base_pal)
                out.append(self.skin(cat + "/" + item["name"], item["parts"], pal))
        return out

    # ------------------------------------------------------------ skeleton
    def bones_json(self):
        out = []
        for name, parent, x, y in self.rig["bones"]:
            b = {"name": name}
            if parent:
                b["parent"] = parent
                px, py = self.world(parent)
                wx, wy = self.world(name)
                b["x"], b["y"] = wx - px, wy - py
            out.append(b)
        return out

    def slots_json(self):
        hidden = set(self.rig.get("hidden_at_setup", []))
        out = []
        for s in self.rig["slots"]:
            d = {"name": s[0], "bone": s[1]}
            if s[0] not in hidden:
                d["attachment"] = self.slot_setup[s[0]]
            out.append(d)
        return out

    def animations_json(self):
        """Expands the compact animation source (see animations.json's comment)."""
        src = self.anims["animations"]
        hands = self.anims.get("hands", {})
        hand_default = hands.get("default", {})
        for state in hands.values():
            for slot in state:
                if slot not in self.slot_bone:
                    fail("hand state names unknown slot %s" % slot)

        setup_order = [sl[0] for sl in self.rig["slots"]]

        def draw_order_key(name, key):
            """[t] restores the setup order; [t, {"slots": [...], "above": S}] puts the slots (in
            their setup order) just above slot S, as offsets from the setup order."""
            if len(key) == 1:
                return {"time": key[0]}
            move, above = key[1].get("slots", []), key[1].get("above")
            for sl in move + [above]:
                if sl not in self.slot_bone:
                    fail("animation %s: draw order names unknown slot %s" % (name, sl))
            if above in move:
                fail("animation %s: draw order moves %s above itself" % (name, above))
            moved = [sl for sl in setup_order if sl in move]
            rest = [sl for sl in setup_order if sl not in move]
            at = rest.index(above) + 1
            new = rest[:at] + moved + rest[at:]
            return {"time": key[0], "offsets": [{"slot": sl, "offset": new.index(sl) - setup_order.index(sl)}
                                                for sl in moved]}

        def expand(name, a):
            if "loop_of" in a:
                base = src.get(a["loop_of"])
                if base is None or "loop_of" in base:
                    fail("animation %s: loop_of names no plain animation" % name)
                out = expand(a["loop_of"], base)
                out["end"] = out["end"] + float(a.get("rest", 0))
                return out
            bones = {}
            end_time = float(a.get("end", 0))
            for bone, tls in a.get("bones", {}).items():
                if bone not in self.bones:
                    fail("animation %s: unknown bone %s" % (name, bone))
                b = {}
                for kind, keys in tls.items():
                    if kind not in ("rotate", "translate", "scale"):
                        fail("animation %s: bone %s has unknown timeline %s" % (name, bone, kind))
                    lst = []
                    for k in keys:
                        curve = k[-1] if isinstance(k[-1], str) else "smooth"
                        nums = [v for v in k if not isinstance(v, str)]
                        if kind == "rotate":
                            e = {"time": nums[0], "value": nums[1]}
                        else:
                            e = {"time": nums[0], "x": nums[1], "y": nums[2]}
                        if curve == "smooth":
                            e["curve"] = SMOOTH
                        elif curve != "linear":
                            e["curve"] = curve
                        lst.append(e)
                        end_time = max(end_time, nums[0])
                    b[kind] = lst
                bones[bone] = b
            slots = {}
            for slot, keys in a.get("slots", {}).items():
                if slot not in self.slot_bone:
                    fail("animation %s: unknown slot %s" % (name, slot))
                slots[slot] = [[t, n] for t, n in keys]
                end_time = max([end_time] + [t for t, _ in keys])
            for t, state in a.get("hands", []):
                if state not in hands:
                    fail("animation %s: unknown hand state %s" % (name, state))
                full = dict(hand_default)
                full.update(hands[state])
                for slot, att in full.items():
                    slots.setdefault(slot, []).append([t, att])
                end_time = max(end_time, t)
            order = []
            for key in a.get("drawOrder", []):
                end_time = max(end_time, key[0])
                order.append(draw_order_key(name, key))
            return {"bones": bones, "slots": slots, "drawOrder": order, "end": end_time}

        expanded = {name: expand(name, a) for name, a in src.items()}
        # Every property one animation keys, the others key at setup: a switch never leaves a
        # raised arm or a pose hand behind.
        keyed_bones = {}
        for a in expanded.values():
            for bone, tls in a["bones"].items():
                keyed_bones.setdefault(bone, set()).update(tls)
        keyed_slots = {s for a in expanded.values() for s in a["slots"]}
        setup_att = {s: (None if s in set(self.rig.get("hidden_at_setup", [])) else self.slot_setup[s])
                     for s in keyed_slots}
        setup_att.update({s: v for s, v in hand_default.items() if s in keyed_slots})
        out = {}
        for name, a in expanded.items():
            bones = {}
            for bone in sorted(keyed_bones):
                b = dict(a["bones"].get(bone, {}))
                for kind in sorted(keyed_bones[bone]):
                    if kind not in b:
                        b[kind] = [{"time": 0, "value": 0}] if kind == "rotate" else \
                            [{"time": 0, "x": 0 if kind == "translate" else 1, "y": 0 if kind == "translate" else 1}]
                bones[bone] = b
            slots = {}
            for slot in sorted(keyed_slots):
                keys = sorted(a["slots"].get(slot, []), key=lambda k: k[0])
                if not keys or keys[0][0] > 0:
                    keys.insert(0, [0, setup_att[slot]])
                if keys[-1][0] < a["end"]:  # the last key fixes the duration
                    keys.append([a["end"], keys[-1][1]])
                slots[slot] = {"attachment": [{"time": t, "name": n} for t, n in keys]}
            out[name] = {"bones": bones, "slots": slots}
            if a["drawOrder"]:
                out[name]["drawOrder"] = a["drawOrder"]
        return out


# ---------------------------------------------------------------- atlas
def pack(doll):
    """Shelf packing, tallest first; returns [(page, x, y)] per region hash."""
    order = sorted(doll.order, key=lambda h: (-doll.regions[h]["box"][3], -doll.regions[h]["box"][2]))
    pages = [[]]
    x = y = shelf = 0
    for h in order:
        w, hh = doll.regions[h]["box"][2], doll.regions[h]["box"][3]
        if w + 2 * PAD > PAGE or hh + 2 * PAD > PAGE:
            fail("part %s is larger than an atlas page" % doll.regions[h]["path"])
        if x + w + 2 * PAD > PAGE:
            x, y, shelf = 0, y + shelf, 0
        if y + hh + 2 * PAD > PAGE:
            pages.append([])
            x = y = shelf = 0
        doll.regions[h]["page"] = len(pages) - 1
        doll.regions[h]["xy"] = (x + PAD, y + PAD)
        pages[-1].append(h)
        x += w + 2 * PAD
        shelf = max(shelf, hh + 2 * PAD)
    return pages


def page_svg(doll, hashes, height):
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">' % (PAGE, height)]
    for h in hashes:
        r = doll.regions[h]
        bx, by, bw, bh = r["box"]
        x, y = r["xy"]
        out.append('<svg x="%d" y="%d" width="%d" height="%d" viewBox="%d %d %d %d" overflow="hidden">%s</svg>'
                   % (x, y, bw, bh, bx, by, bw, bh, r["body"]))
    out.append("</svg>")
    return "\n".join(out)


def rasterise(svg_text, out_png, cache):
    key = hashlib.sha1(svg_text.encode()).hexdigest()
    cached = os.path.join(cache, key + ".png")
    if not os.path.exists(cached):
        src = os.path.join(cache, key + ".svg")
        with open(src, "w", encoding="utf-8") as f:
            f.write(svg_text)
        tmp = cached + ".tmp"
        res = subprocess.run(["rsvg-convert", "-f", "png", "-o", tmp, src], capture_output=True, text=True)
        if res.returncode != 0:
            fail("rsvg-convert failed on %s: %s" % (src, res.stderr.strip()))
        os.replace(tmp, cached)
    shutil.copyfile(cached, out_png)


def write_json(path, data, compact):
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        if compact:
            json.dump(data, f, separators=(",", ":"))
        else:
            json.dump(data, f, indent=1)
        f.write("\n")
    os.replace(tmp, path)


def write_text(path, text):
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def preview_svg(doll, skins, outfit):
    """The setup pose of an outfit drawn straight from the region art, in draw order: a quick
    look at layering without the engine. Tints are not applied."""
    by_name = {s["name"]: s for s in skins}
    combined = {}
    for name in ["default"] + outfit:
        for slot, atts in by_name.get(name, {"attachments": {}})["attachments"].items():
            combined.setdefault(slot, {}).update(atts)
    hidden = set(doll.rig.get("hidden_at_setup", []))
    by_path = {r["path"]: r for r in doll.regions.values()}
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="700" height="1200" viewBox="0 0 700 1200">']
    for slot in doll.slots:
        if slot in hidden or slot not in combined:
            continue
        att = combined[slot].get(doll.slot_setup[slot])
        if att:
            out.append(by_path[att["path"]]["body"])
    out.append("</svg>")
    return "\n".join(out)


def main(argv):
    if len(argv) not in (4, 6):
        print(__doc__, file=sys.stderr)
        return 2
    src, data, cache = argv[1:4]
    doll_dir = os.path.join(data, "Doll")
    cat_dir = os.path.join(data, "Catalog")
    for d in (doll_dir, cat_dir, cache):
        os.makedirs(d, exist_ok=True)
    doll = Doll(src)
    skins = doll.skins()
    policy = load_json(os.path.join(src, "catalog.json"))
    try:
        items = catalog.build(policy, doll.wardrobe)
        looks = catalog.outfit_strings(load_json(os.path.join(src, "outfits.json"))["looks"], items)
    except catalog.CatalogError as e:
        fail(str(e))
    skin_names = {s["name"] for s in skins}
    for c in items:
        if catalog.number_of(c["categoryName"]) in (1, 3, 19):
            continue
        for it in c["listItem"]:
            if c["categoryName"] + "/" + it["itemName"] not in skin_names:
                fail("catalog item %s/%s has no skin" % (c["categoryName"], it["itemName"]))
    if len(argv) == 6 and argv[4] == "--preview":
        # build_doll.py SRC DATA CACHE --preview LOOK_INDEX: writes CACHE/preview_N.svg
        look = looks[int(argv[5])].split(",")
        path = os.path.join(cache, "preview_%s.svg" % argv[5])
        write_text(path, preview_svg(doll, skins, look))
        print(path)
        return 0
    # Region names: the first user's name; shared art (same content) is stored once.
    pages = pack(doll)
    jobs = []
    atlas = {"pages": [], "regions": {}}
    for i, hashes in enumerate(pages):
        height = max(doll.regions[h]["xy"][1] + doll.regions[h]["box"][3] + PAD for h in hashes)
        height = 1 << (max(height, 64) - 1).bit_length()
        fn = "doll_%d.png" % i
        atlas["pages"].append({"file": fn, "width": PAGE, "height": height})
        jobs.append((page_svg(doll, hashes, height), os.path.join(doll_dir, fn)))
    for h in doll.order:
        r = doll.regions[h]
        atlas["regions"][r["path"]] = {"page": r["page"], "x": r["xy"][0], "y": r["xy"][1],
                                      "w": r["box"][2], "h": r["box"][3]}
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(2, os.cpu_count() or 2)) as pool:
        for f in [pool.submit(rasterise, s, p, cache) for s, p in jobs]:
            f.result()
    for old in os.listdir(doll_dir):  # pages left from a larger earlier build
        if old.startswith("doll_") and old.endswith(".png") and old not in {p["file"] for p in atlas["pages"]}:
            os.remove(os.path.join(doll_dir, old))
    skel = {
        "name": "doll",
        "atlas": "doll.atlas.json",
        "bones": doll.bones_json(),
        "slots": doll.slots_json(),
        "skins": skins,
        "animations": doll.animations_json(),
    }
    tracks = doll.anims["tracks"]
    for t in tracks:
        if t not in skel["animations"]:
            fail("track %s has no animation" % t)
    write_json(os.path.join(doll_dir, "doll.atlas.json"), atlas, False)
    write_json(os.path.join(doll_dir, "tracks.json"), {"tracks": tracks}, False)
    icons = policy.get("tab_icons", {})
    for cname, what in icons.items():
        cat = next((c for c in items if c["categoryName"] == cname), None)
        if cat is None or what not in [i["itemName"] for i in cat["listItem"]]:
            fail("tab icon of %s names %s, which the catalog lacks" % (cname, what))
    missing = [c["categoryName"] for c in items if c["categoryName"] not in icons]
    if missing:
        fail("no tab icon for %s" % ", ".join(missing))
    write_json(os.path.join(doll_dir, "icons.json"), icons, False)
    write_json(os.path.join(cat_dir, "data_item.json"), items, False)
    write_text(os.path.join(cat_dir, "default_items.txt"), "\n".join(looks) + "\n")
    # The skeleton last: it is the build rule's main output, so a failure above rebuilds it all.
    write_json(os.path.join(doll_dir, "doll.skel.json"), skel, True)
    print("build_doll: %d skins, %d regions on %d pages, %d categories, %d looks"
          % (len(skins), len(doll.order), len(pages), len(items), len(looks)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

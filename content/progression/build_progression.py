#!/usr/bin/env python3
"""The progress track and the daily rewards, from track.json into the data folder.

  build_progression.py SRC_DIR DATA_DIR WORK_DIR STAMP

Writes Progression/progression.json (the steps with their whole outfit strings, the daily
rewards, the items badged as new), the name plates CharsName/<id>.png and the item curtains
ItemsCurtain/<id>.png (SVG in the house style, with the items' packaged thumbnails), and the job
file for `pastelia-tools outfit-pictures` (the portraits CharsLocked/, CharsUnlocked/ and
CharsZoom/), which the build runs next. Every name is checked against the built catalog, so a
typo fails the build instead of shipping a step that unlocks nothing.
"""
import base64
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "content"))
import pastel as P  # noqa: E402

CATEGORIES = 21  # outfit slots: slot i is category number i + 1


def fail(msg):
    print(f"build_progression: {msg}", file=sys.stderr)
    sys.exit(1)


def load_catalog(data):
    cats = json.load(open(os.path.join(data, "Catalog", "data_item.json"), encoding="utf-8"))
    items = {}
    for c in cats:
        for it in c["listItem"]:
            items[c["categoryName"] + "_" + it["itemName"]] = it
    return [c["categoryName"] for c in cats], items


def category_name(names, number):
    for n in names:
        if int(n.split("_")[0]) == number:
            return n
    return {20: "20_HairUpColor", 21: "21_HairDownColor"}.get(number)


def outfit_string(step, names, items):
    slots = ["BASE"] * CATEGORIES
    worn = dict(step["outfit"])
    worn["19_SkinColor"] = step["skin"]
    for cat, item in worn.items():
        key = cat + "_" + item
        if key not in items:
            fail(f"step {step['id']}: {key} is not in the catalog")
        slots[int(cat.split("_")[0]) - 1] = cat + "/" + item
    hair = step["hair"]
    for suffix, number in (("_L", 20), ("_R", 21)):
        if "03_HairColor_" + hair + suffix not in items:
            fail(f"step {step['id']}: hair colour {hair}{suffix} is not in the catalog")
        slots[number - 1] = category_name(names, number) + "/" + hair + suffix
    return ",".join(slots)


def check_unlocks(step, items):
    if not 2 <= len(step["items"]) <= 4:
        fail(f"step {step['id']}: {len(step['items'])} items, want 2 to 4")
    for key in step["items"]:
        it = items.get(key)
        if it is None:
            fail(f"step {step['id']}: {key} is not in the catalog")
        if it["cost"] <= 0 and it["isShow"]:
            fail(f"step {step['id']}: {key} is free and listed already; a step unlocks locked or unlisted items")


def name_plate(name):
    w, h = 760, 220
    s = P.Svg(w, h)
    s.shape(P.rrect(40, 40, w - 80, h - 80, 70), P.VIOLET, line=5)
    s.shine(90, 58, 220, 18)
    for x in (70, w - 70):
        s.shape(P.star(x, h / 2, 34, 0.48, round_=0.2), P.GOLD, line=4)
    s.text(w / 2, h / 2 + 24, name, 78, fill=P.CREAM, stroke=P.PLUM, sw=8)
    return s.render()


def curtain(step, data):
    keys = step["items"]
    w, h = 620, 250
    s = P.Svg(w, h)
    # A cream panel under a rose swag, the items in a row on it.
    s.shape(P.rrect(10, 30, w - 20, h - 40, 44), P.CREAM, line=5, stroke=P.ROSE)
    swag = f"M10,34 Q{w / 4:.0f},96 {w / 2:.0f},40 Q{3 * w / 4:.0f},96 {w - 10},34 L{w - 10},10 L10,10 Z"
    s.shape(swag, P.BLUSH, line=4, stroke=P.ROSE)
    n = len(keys)
    size = min(150, (w - 60) / n - 14)
    x0 = (w - n * size - (n - 1) * 14) / 2
    for i, key in enumerate(keys):
        x = x0 + i * (size + 14)
        y = 80
        s.shape(P.rrect(x, y, size, size, 28), P.WHITE, line=3, stroke=P.LILAC, shade=False)
        thumb = os.path.join(data, "Thumbnails", key + ".png")
        if os.path.exists(thumb):
            b64 = base64.b64encode(open(thumb, "rb").read()).decode("ascii")
            s.add(f'<image x="{x + 8:.1f}" y="{y + 8:.1f}" width="{size - 16:.1f}" height="{size - 16:.1f}" '
                  f'href="data:image/png;base64,{b64}" preserveAspectRatio="xMidYMid meet"/>')
        else:
            # Colour items have no thumbnail: a swatch of the colour.
            s.shape(P.circle(x + size / 2, y + size / 2, size * 0.32), P.GREY, line=3)
    return s.render()


def main():
    src, data, work, stamp = sys.argv[1:5]
    track = json.load(open(os.path.join(src, "track.json"), encoding="utf-8"))
    names, items = load_catalog(data)
    steps, jobs, seen_ids, last = [], [], set(), -1
    new_items = []
    for st in track["steps"]:
        if st["id"] in seen_ids:
            fail(f"step id {st['id']} repeats")
        seen_ids.add(st["id"])
        if st["heart"] <= last:
            fail(f"step {st['id']}: hearts must ascend")
        last = st["heart"]
        if not 1 <= st["targetBg"] <= 10:
            fail(f"step {st['id']}: targetBg {st['targetBg']} is not a theme")
        check_unlocks(st, items)
        full = outfit_string(st, names, items)
        steps.append({"id": st["id"], "heart": st["heart"], "coin": st["coin"], "targetBg": st["targetBg"],
                      "fullItems": full, "items": st["items"]})
        new_items += [k for k in st["items"] if k not in new_items]
        i = st["id"]
        common = {"outfit": full, "pose": -1}
        jobs.append(dict(common, out=f"CharsLocked/{i}.png", width=300, height=400, silhouette="#8C7BA6"))
        jobs.append(dict(common, out=f"CharsUnlocked/{i}.png", width=300, height=400))
        jobs.append(dict(common, out=f"CharsZoom/{i}.png", width=768, height=1536, margin=0.02))
        for rel, svg, w, h in ((f"CharsName/{i}.png", name_plate(st["name"]), 760, 220),
                               (f"ItemsCurtain/{i}.png", curtain(st, data), 620, 250)):
            P.rasterise(svg, os.path.join(data, rel), w, h, os.path.join(work, os.path.splitext(rel)[0] + ".svg"))
    daily = track["daily"]
    if len(daily) != 7:
        fail("the daily bonus needs seven rewards")
    for key in daily:
        if key not in items:
            fail(f"daily reward {key} is not in the catalog")
        if not os.path.exists(os.path.join(data, "Thumbnails", key + ".png")):
            fail(f"daily reward {key} has no thumbnail")
        if key not in new_items:
            new_items.append(key)
    out = {"leaderboard": steps, "daily": daily, "newItems": new_items}
    os.makedirs(os.path.join(data, "Progression"), exist_ok=True)
    with open(os.path.join(data, "Progression", "progression.json"), "w", encoding="utf-8") as f:
        json.dump(out, f, indent=1)
    os.makedirs(work, exist_ok=True)
    with open(os.path.join(work, "portraits.json"), "w", encoding="utf-8") as f:
        json.dump({"pictures": jobs}, f, indent=1)
    with open(stamp, "w") as f:
        f.write("ok\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())

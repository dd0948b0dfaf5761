#!/usr/bin/env python3
"""The collection's job file for `pastelia-tools outfit-pictures` and its page list.

usage: make_jobs.py LOOKS.json JOBS_OUT.json PAGES_OUT.json

Each authored look becomes one picture, Collection/<name>.png: the whole doll wearing the look
over the catalog defaults, on a transparent ground (the page's light or dark backdrop shows
through). The pages go to the data folder as [{"id", "topic", "names"}].
"""
import json
import os
import sys

WIDTH, HEIGHT = 300, 400


def wear(look):
    items = [f"{cat}/{item}" for cat, item in sorted(look["items"].items())]
    items += [f"03_HairColor/{look['hairUp']}", f"03_HairColor/{look['hairDown']}", f"19_SkinColor/{look['skin']}"]
    return items


def write(path, doc):
    tmp = path + ".part"
    with open(tmp, "w", encoding="utf-8") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
    os.replace(tmp, path)


def main():
    src, jobs_out, pages_out = sys.argv[1:4]
    with open(src, encoding="utf-8") as f:
        doc = json.load(f)
    looks, pages = doc["looks"], doc["pages"]
    missing = sorted({n for p in pages for n in p["names"]} - set(looks))
    if missing:
        sys.exit(f"make_jobs.py: pages name looks that are not authored: {', '.join(missing)}")
    if len(pages) != 14 or sorted(p["id"] for p in pages) != list(range(1, 15)):
        sys.exit("make_jobs.py: the collection has pages 1 to 14")
    for p in pages:
        if len(p["names"]) < 6:
            sys.exit(f"make_jobs.py: page {p['id']} shows fewer than 6 looks")
    pictures = [{"out": f"Collection/{name}.png", "wear": wear(look), "width": WIDTH, "height": HEIGHT, "margin": 0.05}
                for name, look in sorted(looks.items())]
    os.makedirs(os.path.dirname(os.path.abspath(jobs_out)), exist_ok=True)
    os.makedirs(os.path.dirname(os.path.abspath(pages_out)), exist_ok=True)
    write(jobs_out, {"pictures": pictures})
    write(pages_out, [{"id": p["id"], "topic": p["topic"], "names": p["names"]} for p in pages])


if __name__ == "__main__":
    main()

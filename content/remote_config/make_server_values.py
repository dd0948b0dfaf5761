#!/usr/bin/env python3
"""Writes the embedded server document: the template with the packaged catalog as the sample
"data_item" and the background configuration (kept readable in the template as an object) as
the JSON text the remote document carries.

make_server_values.py TEMPLATE CATALOG VERSION OUT
"""
import json
import os
import sys


def main():
    template, catalog, version, out = sys.argv[1:5]
    with open(template, encoding="utf-8") as f:
        doc = json.load(f)
    doc.pop("comment", None)
    with open(catalog, encoding="utf-8") as f:
        # Compact, and checked: a broken catalog must fail the build, not the game.
        doc["data_item"] = json.dumps(json.load(f), separators=(",", ":"), ensure_ascii=False)
    bg = doc.get("bg_remote_config")
    if not isinstance(bg, str):
        for entry in bg.get("data", []):
            if entry.get("version") == "@VERSION@":
                entry["version"] = version
        doc["bg_remote_config"] = json.dumps(bg, separators=(",", ":"), ensure_ascii=False)
    tmp = out + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")
    os.replace(tmp, out)


if __name__ == "__main__":
    main()

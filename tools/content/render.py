#!/usr/bin/env python3
"""Content driver: lists or builds the items of one generator module.

  render.py MODULE --list                       one line per item: name|out1|out2...|@dep1|@dep2...
  render.py MODULE --item NAME --data D --work W build one item into the data folder D
  render.py MODULE --all --data D --work W [-j N] build everything (for quick iteration)

A module (tools/content/MODULE.py) defines items() -> {name: [Out, ...]} and may name the files
all its items read in DEPENDS (absolute paths); an Out names the sources only it reads in deps.
CMake gives every item its own build rule, so Ninja renders items in parallel and rebuilds only
what changed.
"""
import argparse
import concurrent.futures
import importlib
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pastel  # noqa: E402


class Out:
    """One output file: a picture from SVG (svg() -> text, rasterised at w x h) or a file
    written by write(path, work_dir)."""

    def __init__(self, rel, w=0, h=0, svg=None, write=None, deps=()):
        self.rel, self.w, self.h, self.svg, self.write = rel, w, h, svg, write
        self.deps = list(deps)


def build(mod, name, outs, data, work):
    for o in outs:
        path = os.path.join(data, o.rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if o.svg is not None:
            pastel.rasterise(o.svg(), path, o.w, o.h, os.path.join(work, mod, os.path.splitext(o.rel)[0] + ".svg"))
        else:
            wd = os.path.join(work, mod, name)
            os.makedirs(wd, exist_ok=True)
            o.write(path, wd)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("module")
    ap.add_argument("--list", action="store_true")
    ap.add_argument("--item")
    ap.add_argument("--all", action="store_true")
    ap.add_argument("--data")
    ap.add_argument("--work")
    ap.add_argument("-j", type=int, default=os.cpu_count() or 2)
    a = ap.parse_args()
    mod = importlib.import_module(a.module)
    items = mod.items()
    if a.list:
        common = list(getattr(mod, "DEPENDS", []))
        for name, outs in items.items():
            deps = common + [d for o in outs for d in o.deps]
            print("|".join([name] + [o.rel for o in outs] + ["@" + d for d in dict.fromkeys(deps)]))
        return 0
    if a.item:
        if a.item not in items:
            print(f"render.py: {a.module} has no item '{a.item}'", file=sys.stderr)
            return 2
        build(a.module, a.item, items[a.item], a.data, a.work)
        return 0
    if a.all:
        with concurrent.futures.ThreadPoolExecutor(a.j) as ex:
            futs = {ex.submit(build, a.module, n, o, a.data, a.work): n for n, o in items.items()}
            for f in concurrent.futures.as_completed(futs):
                f.result()
        return 0
    ap.print_usage()
    return 2


if __name__ == "__main__":
    sys.exit(main())

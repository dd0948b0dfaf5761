#!/usr/bin/env bash
# make_corpus.sh DATA_DIR SOURCE_DIR OUT_DIR: one seed folder per fuzz target, from the
# packaged data (and the play scripts and remote documents of the tests), so each fuzzer
# starts from real inputs. Existing seeds are kept: a corpus grows from run to run.
set -euo pipefail
data="$(realpath "$1")"; src="$(realpath "$2")"; out="$3"
mkdir -p "$out"; out="$(realpath "$out")"
seed() {  # seed TARGET FILE...
  local t="$1"; shift
  mkdir -p "$out/$t"
  for f in "$@"; do [ -f "$f" ] && cp "$f" "$out/$t/seed-$(basename "$f")"; done
  return 0
}
seed catalog "$data/Catalog/data_item.json"
seed starter_looks "$data/Catalog/default_items.txt"
seed remote_config "$data/RemoteConfig/server_values.json" "$data/RemoteConfig/RemoteConfigData.json" \
  "$src"/tests/scripts/*.json
seed skeleton "$data/Doll/doll.skel.json"
seed atlas "$data/Doll/doll.atlas.json"
seed play_script "$src"/tests/scripts/*.play
seed jpeg_text $(find "$data" -name '*.jpg' | sort | head -n 4)
# The background configuration and the catalog as the remote document carries them (a string
# value or an object), and each starter look on its own as an outfit string.
python3 - "$data" "$out" <<'PY'
import json, os, sys
data, out = sys.argv[1], sys.argv[2]
doc = json.load(open(os.path.join(data, "RemoteConfig/server_values.json")))
def write(t, name, text):
    os.makedirs(os.path.join(out, t), exist_ok=True)
    with open(os.path.join(out, t, name), "w") as f:
        f.write(text)
bg = doc.get("bg_remote_config")
if bg is not None:
    write("background_config", "seed-server", bg if isinstance(bg, str) else json.dumps(bg))
item = doc.get("data_item")
if item is not None:
    write("catalog", "seed-server", item if isinstance(item, str) else json.dumps(item))
# Look codes: one read whole (a shuffled look with a background) and one of another version.
write("outfit_code", "seed-look", "PLAQEe-vYfAPtJLALyq69KC7fOEiV0mtsSm6OfSAqy-x5v2Y_auZGkuj0AA5rUkw")
write("outfit_code", "seed-version2", "PLAgAVAAAAm82nBQ")
# The saved looks as the game stores them: the count, the delete list, a look's name.
write("archives", "seed-none", "0\n\n")
write("archives", "seed-one", "1\n\nPLAYER 01")
write("archives", "seed-deleted", "7\n3_7_3\nMy best look")
write("archives", "seed-thousand", "1000\n" + "_".join(str(i) for i in range(2, 1001, 37)) + "\nPLAYER 1000")
for i, line in enumerate(open(os.path.join(data, "Catalog/default_items.txt")).read().splitlines()):
    if line.strip():
        write("outfit_skins", "seed-look%02d" % i, line)
PY
# Pictures and sounds: the smallest of each kind (big ones only slow every execution down).
mapfile -t pngs < <(find "$data" -name '*.png' -printf '%s %p\n' | sort -n | head -n 24 | cut -d' ' -f2-)
mapfile -t jpgs < <(find "$data" -name '*.jpg' -printf '%s %p\n' | sort -n | head -n 6 | cut -d' ' -f2-)
mkdir -p "$out/picture"
i=0; for f in "${pngs[@]}" "${jpgs[@]}"; do cp "$f" "$out/picture/seed-$i.${f##*.}"; i=$((i + 1)); done
mapfile -t sounds < <(find "$data" \( -name '*.ogg' -o -name '*.wav' \) -printf '%s %p\n' | sort -n | head -n 8 | cut -d' ' -f2-)
mkdir -p "$out/sound"
i=0; for f in "${sounds[@]}"; do cp "$f" "$out/sound/seed-$i.${f##*.}"; i=$((i + 1)); done
for d in "$out"/*/; do printf '%s %s seeds\n' "$(basename "$d")" "$(ls "$d" | wc -l)"; done

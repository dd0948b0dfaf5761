#!/usr/bin/env bash
# damaged_files.sh PROGRAM DATA_DIR: the damaged-file sweep. On a copy of the packaged data
# folder, each of the catalog, the starter looks, the skeleton, the atlas, the tracks, a PNG, a
# JPEG, an OGG, the two remote-configuration documents and the progression content is in turn emptied, truncated,
# byte-flipped, given the wrong JSON type (JSON files) and removed; each time the game starts
# headless for ten seconds of virtual time and must exit 0 with a warning or error line naming
# the damaged file. The data folder itself is never written. About a minute: six starts at a time.
set -uo pipefail
prog="$1"; data="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Files under damage, relative to the data folder.
files=(
  Catalog/data_item.json
  Catalog/default_items.txt
  Doll/doll.skel.json
  Doll/doll.atlas.json
  Doll/tracks.json
  Doll/doll_0.png
  Background/HOME_BG.jpg
  Sounds/BGM.ogg
  RemoteConfig/RemoteConfigData.json
  RemoteConfig/server_values.json
  Progression/progression.json
)
damages=(empty truncated flipped wrongtype missing)

# Cases allowed to go unseen (reported as UNSEEN, not failing the sweep): none today. A JPEG has
# no checksum of its own, so the data folder's checksum list (checksums.txt) stands in for it.
unseen_cases=" "

mkdir -p "$work/base" && cp -a "$data/." "$work/base/" || { echo "FAIL: cannot copy $data"; exit 1; }

# Writes the damaged data folder for one case (hard links: only the damaged file is new).
make_case() {  # make_case DIR FILE DAMAGE -> 0, or 1 when the damage does not apply
  local dir="$1" rel="$2" damage="$3"
  local src="$work/base/$rel" dst="$dir/data/$rel"
  local size; size=$(stat -c %s "$src")
  case "$damage" in
    wrongtype) case "$rel" in *.json) ;; *) return 1 ;; esac ;;
  esac
  mkdir -p "$dir"
  cp -al "$work/base" "$dir/data"
  rm -f "$dst"
  case "$damage" in
    empty) : > "$dst" ;;
    truncated)
      # Text is cut in half; a picture or a sound keeps its first 43 bytes (signature, header and
      # the start of a chunk), the cut that hung the decoders.
      case "$rel" in
        *.png|*.jpg|*.ogg) head -c 43 "$src" > "$dst" ;;
        *) head -c $((size / 2)) "$src" > "$dst" ;;
      esac ;;
    flipped)
      # Text loses its first byte and one in the middle; binary files keep their header and lose
      # bytes in the middle and three quarters in.
      cp "$src" "$dst"
      local offsets
      case "$rel" in
        *.png|*.jpg|*.ogg) offsets="$((size / 2)) $((size * 3 / 4))" ;;
        *) offsets="0 $((size / 2))" ;;
      esac
      python3 - "$dst" $offsets <<'EOF'
import sys
path = sys.argv[1]
with open(path, 'r+b') as f:
    for off in map(int, sys.argv[2:]):
        f.seek(off)
        b = f.read(1)
        f.seek(off)
        f.write(bytes([b[0] ^ 0xFF]))
EOF
      ;;
    wrongtype)
      if [ "$(head -c 64 "$src" | tr -d ' \n\r\t' | head -c 1)" = "[" ]; then
        printf '{"wrong": "type"}\n' > "$dst"
      else
        printf '["wrong", "type"]\n' > "$dst"
      fi ;;
    missing) ;;
  esac
  return 0
}

run_case() {  # run_case FILE DAMAGE: prints one result line
  local rel="$1" damage="$2"
  local name; name="$(echo "$rel" | tr '/.' '__')-$damage"
  local dir="$work/$name"
  make_case "$dir" "$rel" "$damage" || return 0
  mkdir -p "$dir/profile"
  timeout -k 5 20 "$prog" --headless --data "$dir/data" --profile "$dir/profile" --seed 1 --frames 600 \
    > "$dir/out.txt" 2>&1
  local rc=$?
  local why=""
  [ "$rc" -eq 0 ] || why="exit $rc"
  # A line at warning level or above that names the file (the packaged file's path contains it).
  if [ -z "$why" ] && ! grep -aE '^\[(warn|error)\]' "$dir/out.txt" | grep -aqF -- "$rel"; then
    why="no warning or error line names $rel"
  fi
  if [ -z "$why" ]; then
    echo "ok: $rel $damage"
  elif [[ "$unseen_cases" == *" $rel:$damage "* ]]; then
    echo "UNSEEN: $rel $damage ($why)"
  else
    echo "FAIL: $rel $damage ($why)"
    tail -n 15 "$dir/out.txt" | sed 's/^/    /'
  fi
  # DAMAGED_FILES_LOGS=FOLDER keeps each run's log there, for a look at what the game said.
  [ -n "${DAMAGED_FILES_LOGS:-}" ] && cp "$dir/out.txt" "$DAMAGED_FILES_LOGS/$name.txt"
  # Keep the work folder small while the others run.
  rm -rf "$dir/data"
}
export -f make_case run_case
export prog work unseen_cases

for rel in "${files[@]}"; do
  [ -f "$work/base/$rel" ] || { echo "FAIL: $rel is not in the packaged data"; exit 1; }
  for damage in "${damages[@]}"; do printf '%s\n%s\n' "$rel" "$damage"; done
done | xargs -d '\n' -n 2 -P 6 bash -c 'run_case "$0" "$1"' > "$work/results.txt"

# Special files: a FIFO or a device as the remote document (given or packaged) must neither
# block the start nor a frame; each is refused with a line saying it is not a regular file.
special() {  # special NAME EXPECTED-TEXT ARGS...: one start, checked like the sweep's
  local name="$1" text="$2"; shift 2
  local dir="$work/special-$name"
  mkdir -p "$dir/profile"
  timeout -k 5 20 "$prog" --headless --profile "$dir/profile" --seed 1 --frames 600 "$@" > "$dir/out.txt" 2>&1
  local rc=$?
  if [ "$rc" -ne 0 ]; then
    echo "FAIL: $name (exit $rc)"; tail -n 15 "$dir/out.txt" | sed 's/^/    /'
  elif ! grep -aE '^\[(warn|error)\]' "$dir/out.txt" | grep -aqF -- "$text"; then
    echo "FAIL: $name (no warning or error line says \"$text\")"; tail -n 15 "$dir/out.txt" | sed 's/^/    /'
  else
    echo "ok: $name"
  fi
}
mkfifo "$work/remote.fifo"
special remote-config-fifo "not a regular file" --data "$work/base" --remote-config "$work/remote.fifo" >> "$work/results.txt"
special remote-config-device "not a regular file" --data "$work/base" --remote-config /dev/zero >> "$work/results.txt"
mkdir -p "$work/fifo-data"
cp -al "$work/base/." "$work/fifo-data/"
rm -f "$work/fifo-data/RemoteConfig/server_values.json"
mkfifo "$work/fifo-data/RemoteConfig/server_values.json"
special packaged-server-fifo "not a regular file" --data "$work/fifo-data" >> "$work/results.txt"
# A remote value nested 60,000 deep overflowed the transfer worker's stack on every start.
python3 -c 'import sys; n=60000; open(sys.argv[1], "w").write("{\"data_item\": " + "[" * n + "]" * n + "}")' "$work/deep.json"
special remote-config-deep "nested deeper" --data "$work/base" --remote-config "$work/deep.json" >> "$work/results.txt"
# Interface borders of the wrong type stretch the picture whole instead of throwing.
mkdir -p "$work/slices-data"
cp -al "$work/base/." "$work/slices-data/"
rm -f "$work/slices-data/UI/slices.json"
python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); json.dump({k: [str(x) for x in v] for k, v in d.items()}, open(sys.argv[2], "w"))' \
  "$work/base/UI/slices.json" "$work/slices-data/UI/slices.json"
special slices-mistyped "UI/slices.json" --data "$work/slices-data" >> "$work/results.txt"

cat "$work/results.txt"
if grep -q '^FAIL' "$work/results.txt"; then
  echo "damaged-file sweep: $(grep -c '^FAIL' "$work/results.txt") cases failed"
  exit 1
fi
echo "damaged-file sweep: $(grep -c '^ok' "$work/results.txt") cases ok, $(grep -c '^UNSEEN' "$work/results.txt") unseen"
exit 0

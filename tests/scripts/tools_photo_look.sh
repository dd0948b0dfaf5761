#!/usr/bin/env bash
# tools_photo_look.sh PROGRAM DATA_DIR: every picture the game writes carries its look. A look is
# photographed in the studio and saved to the gallery; a reader of its own here walks the JPEG
# segments of the photo and of the thumbnail and finds a well-formed look code in each (key,
# prefix, alphabet, CRC-32, version). Dropping the photo on the home screen opens the dress-up
# screen wearing the look; --look with the thumbnail does the same at start.
set -uo pipefail
prog="$1"; data="$2"
profile="$(mktemp -d)"; work="$(mktemp -d)"
trap 'rm -rf "$profile" "$work"' EXIT
fail=0
launch() {  # launch NAME [FLAGS...] -- SCRIPT-LINES...
  local name="$1"; shift
  local flags=()
  while [ "$1" != "--" ]; do flags+=("$1"); shift; done; shift
  printf '%s\n' "$@" > "$work/$name.play"
  if ! (cd "$work" && "$prog" --headless --data "$data" --profile "$profile" --seed 1 "${flags[@]}" \
        --script "$work/$name.play" > "$work/$name.out" 2>&1); then
    echo "FAIL: $name"; cat "$work/$name.out"; fail=1
  else
    echo "ok: $name"
  fi
}
photo="$profile/Pictures/Pastelia/PasteliaSS1.jpg"
thumb="$profile/Thumbnails/screenshot_1.png"
start=("frames 3" "set pref-int TUT_ID_KELDA7QX 2" "set pref-int DAILYBONUS_RECEIVED_KELDA7QX_1 1"
       "wait 10.2" "expect screen HomeScreen")
launch save -- "${start[@]}" "tap avatarBtn" "wait 2.5" "expect screen GameScreen" \
  "tap Canvas/screenTrans/GameScreen/shuffleBtn" "wait 0.6" "tap 02_Hair_Ponytail/myBtn" \
  "tap Canvas/screenTrans/GameScreen/takeashotBtn" "wait 1.5" "expect screen BGSelectionScreen" \
  "tap BGSelectionScreen/bottomRect/downloadBtn" "wait 1.0" "expect file album/PasteliaSS1.jpg jpeg" \
  "tap BGSelectionScreen/bottomRect/saveBtn" "wait 3.0"
[ -f "$photo" ] || { echo "FAIL: no photo at $photo"; exit 1; }
[ -f "$thumb" ] || { echo "FAIL: no thumbnail at $thumb"; exit 1; }

# The outside reader: JPEG segments up to the scan, the comment under "pastelia-look".
read_code() {
  python3 - "$1" <<'PY'
import struct, sys, zlib
b = open(sys.argv[1], "rb").read()
assert b[:2] == b"\xff\xd8", "no start of image"
pos, code = 2, None
while pos + 4 <= len(b):
    assert b[pos] == 0xFF, "not a segment at %d" % pos
    marker = b[pos + 1]
    if marker == 0xDA:
        break
    n = struct.unpack(">H", b[pos + 2:pos + 4])[0]
    body = b[pos + 4:pos + 2 + n]
    if marker == 0xFE and body.startswith(b"pastelia-look\0"):
        code = body[len(b"pastelia-look\0"):].decode("ascii")
    pos += 2 + n
assert b.rstrip(b"\0")[-2:] == b"\xff\xd9", "no end of image"
assert code, "no look code in the picture"
assert code.startswith("PL") and len(code) <= 80, code
alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"
acc = bits = 0
raw = bytearray()
for c in code[2:]:
    acc = (acc << 6) | alphabet.index(c)
    bits += 6
    if bits >= 8:
        bits -= 8
        raw.append((acc >> bits) & 0xFF)
payload, crc = bytes(raw[:-4]), struct.unpack(">I", bytes(raw[-4:]))[0]
assert zlib.crc32(payload) == crc, "the code's checksum does not hold"
assert payload[0] == 1, "version %d" % payload[0]
print(code)
PY
}
photo_code=$(read_code "$photo") || { echo "FAIL: the photo's look code"; fail=1; }
thumb_code=$(read_code "$thumb") || { echo "FAIL: the thumbnail's look code"; fail=1; }
echo "photo: $photo_code"; echo "thumbnail: $thumb_code"

# The photo dropped on the home screen: the dress-up screen opens wearing its look, the one the
# shuffle drew before (the same seed) with the hair put on after it.
launch drop -- "${start[@]}" "drop $photo" "wait 3.0" "expect screen GameScreen" \
  "expect wearing 02_Hair/Ponytail" "expect wearing 11_Jacket/Cardigan" "expect wearing 17_HandAccs/IceCream"
launch look --look "$thumb" -- "frames 3" "wait 13.2" "expect screen GameScreen" \
  "expect wearing 02_Hair/Ponytail"
exit $fail

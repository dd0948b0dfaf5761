#!/usr/bin/env bash
# backup_roundtrip.sh PROGRAM DATA_DIR: a profile exported, wiped and imported comes back
# whole (the same store rows, the same thumbnails, an item bought before still bought); a
# damaged or foreign backup is refused with the current profile untouched; an import is refused
# while a game runs on the profile, and an export taken then holds what the game had stored.
set -uo pipefail
prog="$(realpath "$1")"; data="$(realpath "$2")"
work="$(mktemp -d)"; profile="$work/profile"
bg=""
trap '[ -n "$bg" ] && kill "$bg" 2>/dev/null; rm -rf "$work"' EXIT
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; else echo "ok: $1"; fi; }
launch() {  # launch NAME SCRIPT-LINES...
  local name="$1"; shift
  printf '%s\n' "$@" > "$work/$name.play"
  if ! (cd "$work" && "$prog" --headless --data "$data" --profile "$profile" --seed 1 \
        --script "$work/$name.play" > "$work/$name.out" 2>&1); then
    echo "FAIL: $name"; cat "$work/$name.out"; fail=1
  else
    echo "ok: $name"
  fi
}
# Every row of the store, sorted, with its kind: what "the same record" means.
rows() { python3 - "$1" <<'PY'
import sqlite3, sys
db = sqlite3.connect("file:%s?mode=ro" % sys.argv[1], uri=True)
for k, v in sorted(db.execute("SELECT key, value FROM prefs")):
    print(repr(k), type(v).__name__, repr(v))
PY
}
thumbs() { (cd "$1" && find Thumbnails -type f -print0 2>/dev/null | sort -z | xargs -0 -r sha256sum); }

to_eyes=("frames 3" "wait 10.2" "expect screen HomeScreen" "wait 1.0" "tap avatarBtn" "wait 2.5"
         "expect screen GameScreen" "tap Tab 05_Eyes" "wait 1.5" "tap gift0" "wait 1.0"
         "tap dropGiftPop/content/NoBtn" "wait 0.6")
launch buy "set pref-int PLAYER_MONEY_KELDA7QX 1000" "${to_eyes[@]}" \
  "tap 05_Eyes_CatEye/myBtn" "wait 0.6" "tap buyItemPop/content/coinBtn" "wait 1.5" \
  "expect pref-int PLAYER_MONEY_KELDA7QX 700"
# Saved looks' thumbnails (JPEG bytes under a .png name, as the game writes them).
mkdir -p "$profile/Thumbnails"
head -c 5000 /dev/urandom > "$profile/Thumbnails/screenshot_1.png"
printf '\xff\xd8\xff\xe0 look two' > "$profile/Thumbnails/screenshot_2.png"
rows "$profile/prefs.sqlite" > "$work/rows.before"; thumbs "$profile" > "$work/thumbs.before"

"$prog" --profile "$profile" --export-profile "$work/save.pastelia" > "$work/export.out" 2>&1; rc=$?
check "--export-profile exits 0 and says what it wrote ($(cat "$work/export.out"))" \
  '[ $rc -eq 0 ] && grep -q "2 files" "$work/export.out"'

rm -rf "$profile"
"$prog" --profile "$profile" --import-profile "$work/save.pastelia" > "$work/import.out" 2>&1; rc=$?
check "--import-profile into a wiped profile exits 0 ($(cat "$work/import.out"))" '[ $rc -eq 0 ]'
check "the same store rows come back" 'rows "$profile/prefs.sqlite" | cmp -s - "$work/rows.before"'
check "the same thumbnails come back" 'thumbs "$profile" | cmp -s - "$work/thumbs.before"'
launch restart "${to_eyes[@]}" "expect pref-int PLAYER_MONEY_KELDA7QX 700" \
  "expect pref-int UNLOCKED_ITEM_UI05_Eyes_CatEye 1" "expect inactive 05_Eyes_CatEye/myBtn/coinGO"

# Damaged and foreign files: refused, nothing in the profile changes, no aside folder.
rows "$profile/prefs.sqlite" > "$work/rows.now"; thumbs "$profile" > "$work/thumbs.now"
python3 - "$work/save.pastelia" "$work/flipped.pastelia" <<'PY'
import sys
b = bytearray(open(sys.argv[1], "rb").read())
b[len(b) // 2] ^= 0xFF  # one byte in the middle of the file
open(sys.argv[2], "wb").write(bytes(b))
PY
head -c $(( $(stat -c %s "$work/save.pastelia") / 3 )) "$work/save.pastelia" > "$work/short.pastelia"
echo '{"not": "a backup"}' > "$work/foreign.pastelia"
cp "$profile/prefs.sqlite" "$work/bare-store.pastelia"
for bad in flipped short foreign bare-store missing; do
  "$prog" --profile "$profile" --import-profile "$work/$bad.pastelia" > "$work/$bad.out" 2>&1; rc=$?
  check "a $bad backup is refused with a message ($(head -n 1 "$work/$bad.out"))" \
    '[ $rc -eq 1 ] && grep -q "nothing was changed" "$work/$bad.out"'
done
check "the refused imports left the store as it was" 'rows "$profile/prefs.sqlite" | cmp -s - "$work/rows.now"'
check "the refused imports left the thumbnails as they were" 'thumbs "$profile" | cmp -s - "$work/thumbs.now"'
check "the refused imports kept nothing aside" '! ls -d "$profile"/aside-* >/dev/null 2>&1'

# A full disk (a file-size limit below the backup's size): the export fails with a message and
# leaves the earlier backup whole and no partial file; an import that cannot write is refused
# with the profile as it was.
cp "$work/save.pastelia" "$work/keep.pastelia"
(ulimit -f 8; "$prog" --profile "$profile" --export-profile "$work/keep.pastelia") > "$work/full.out" 2>&1; rc=$?
check "an export onto a full disk fails with a message ($(tail -n 1 "$work/full.out"))" \
  '[ $rc -eq 1 ] && grep -q "could not be written" "$work/full.out"'
check "it leaves the earlier backup whole and no partial file" \
  'cmp -s "$work/keep.pastelia" "$work/save.pastelia" && ! ls "$work"/keep.pastelia.part-* >/dev/null 2>&1'
(ulimit -f 8; "$prog" --profile "$profile" --import-profile "$work/save.pastelia") > "$work/fullin.out" 2>&1; rc=$?
check "an import onto a full disk is refused ($(tail -n 1 "$work/fullin.out"))" \
  '[ $rc -eq 1 ] && grep -q "nothing was changed" "$work/fullin.out"'
check "it leaves the store, the thumbnails and no staging folder behind" \
  'rows "$profile/prefs.sqlite" | cmp -s - "$work/rows.now" && thumbs "$profile" | cmp -s - "$work/thumbs.now" &&
   ! ls -d "$profile"/.import-* "$profile"/aside-* >/dev/null 2>&1'

# A game running on the profile: an export works and holds its stored values, an import waits.
"$prog" --headless --data "$data" --profile "$profile" --seed 1 --frames 100000000 > "$work/bg.out" 2>&1 &
bg=$!
# Started once it holds the profile's lock (a loaded machine may take a while to get there).
for _ in $(seq 600); do grep -q "$bg" "$profile/.lock" 2>/dev/null && break; sleep 0.1; done
grep -q "$bg" "$profile/.lock" 2>/dev/null || echo "note: the game in the background never took the lock"
"$prog" --profile "$profile" --import-profile "$work/save.pastelia" > "$work/busy.out" 2>&1; rc=$?
check "an import while the game runs is refused ($(tail -n 1 "$work/busy.out"))" \
  '[ $rc -eq 1 ] && grep -q "close Pastelia first" "$work/busy.out"'
"$prog" --profile "$profile" --export-profile "$work/live.pastelia" > "$work/live.out" 2>&1; rc=$?
check "an export while the game runs works" '[ $rc -eq 0 ]'
kill "$bg"; wait "$bg" 2>/dev/null; bg=""
fresh="$work/fresh"
"$prog" --profile "$fresh" --import-profile "$work/live.pastelia" > /dev/null 2>&1; rc=$?
# grep reads to the end: with pipefail, a grep -q that stops early fails the pipe whenever the
# row printer is still writing (the catalog row after the match is large).
check "the live export imports and holds the bought item" \
  '[ $rc -eq 0 ] && rows "$fresh/prefs.sqlite" | grep "UNLOCKED_ITEM_UI05_Eyes_CatEye. int 1" > /dev/null'
exit $fail

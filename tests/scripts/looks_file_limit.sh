#!/usr/bin/env bash
# looks_file_limit.sh PROGRAM DATA_DIR: a photo of the look past a file-size limit (ulimit -f),
# as a full disk gives. The program is not killed by SIGXFSZ; the player reads "Unable To Save",
# the photo is not counted and no part of it is left in the album; a saved look's thumbnail
# (well under the limit) is written as usual. Without the limit the same profile's next photo
# is PasteliaSS1.jpg.
set -uo pipefail
prog="$1"; data="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; else echo "ok: $1"; fi; }
# A full-canvas photo is about 100 kB, a thumbnail about 25 kB; the profile's own files are
# made beforehand (the remote values stored) and stay under the limit.
limit_kb=80
args=(--headless --data "$data" --seed 1 --profile "$work/p")
printf 'frames 3\nset pref-int CHECK_RATE_VIEW_KELDA7QX 1\nwait 11\n' >"$work/warm.play"
"$prog" "${args[@]}" --script "$work/warm.play" >/dev/null 2>&1

cat >"$work/limited.play" <<'PLAY'
frames 3
wait 10.2
tap avatarBtn
wait 2.5
tap Canvas/screenTrans/GameScreen/takeashotBtn
wait 1.5
tap BGSelectionScreen/bottomRect/downloadBtn
wait 0.3
expect text notiTxt "Unable To Save"
wait 1.0
expect no-file album/PasteliaSS1.jpg
tap BGSelectionScreen/bottomRect/saveBtn
wait 2.5
expect screen ArchivesScreen
expect file Thumbnails/screenshot_1.png jpeg
PLAY
( ulimit -f $limit_kb; exec "$prog" "${args[@]}" --script "$work/limited.play" ) >"$work/limited.txt" 2>&1; rc=$?
check "the photo past the limit does not kill the program (exit $rc)" '[ $rc -ne 153 ]'
check "the script's checks held under the limit" '[ $rc -eq 0 ]'
check "the failed write is logged" 'grep -q "PasteliaSS1.jpg" "$work/limited.txt" && grep -qi "fail" "$work/limited.txt"'
check "no temporary file is left in the album" '[ -z "$(ls -A "$work/p/Pictures/Pastelia" 2>/dev/null)" ]'

cat >"$work/room.play" <<'PLAY'
frames 3
wait 10.2
tap avatarBtn
wait 2.5
tap Canvas/screenTrans/GameScreen/takeashotBtn
wait 1.5
tap BGSelectionScreen/bottomRect/downloadBtn
wait 1.0
expect file album/PasteliaSS1.jpg jpeg
expect pref-int GALLERY_ID_KELDA7QX 1
PLAY
"$prog" "${args[@]}" --script "$work/room.play" >"$work/room.txt" 2>&1; rc=$?
check "with room again the first photo is PasteliaSS1.jpg" '[ $rc -eq 0 ]'

[ $fail -eq 0 ] || { cat "$work/limited.txt" "$work/room.txt"; exit 1; }

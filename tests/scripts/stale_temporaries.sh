#!/usr/bin/env bash
# stale_temporaries.sh PROGRAM DATA_DIR: a game killed while it wrote a thumbnail (or another
# file it replaces whole) leaves the write's hidden temporary file behind. The next start on
# the profile removes such leftovers from the profile, Thumbnails and Screenshots, and keeps
# everything else: the thumbnails themselves and files that only look alike.
set -uo pipefail
prog="$1"; data="$2"
work="$(mktemp -d)"; profile="$work/profile"
trap 'rm -rf "$work"' EXIT
fail=0
check() { if eval "$2"; then echo "ok: $1"; else echo "FAIL: $1"; fail=1; fi; }
mkdir -p "$profile/Thumbnails" "$profile/Screenshots"
jpeg="$(find "$data" -name '*.jpg' | head -n 1)"
cp "$jpeg" "$profile/Thumbnails/screenshot_1.png"
for f in Thumbnails/.screenshot_2.png.tmp-4000001-0 Screenshots/.screenshot_2.png.tmp-4000001-1 \
         .remote_config.json.tmp-4000002-7 Thumbnails/notes.tmp-1-2 Thumbnails/.screenshot_3.png.tmp-x-1 .hidden; do
  head -c 100 "$jpeg" > "$profile/$f"
done
"$prog" --headless --data "$data" --profile "$profile" --frames 5 > "$work/out.txt" 2>&1 ||
  { echo "FAIL: the game did not start: $(tail -n 3 "$work/out.txt")"; exit 1; }
for f in Thumbnails/.screenshot_2.png.tmp-4000001-0 Screenshots/.screenshot_2.png.tmp-4000001-1 .remote_config.json.tmp-4000002-7; do
  check "the leftover $f is removed" "[ ! -e '$profile/$f' ]"
done
for f in Thumbnails/screenshot_1.png Thumbnails/notes.tmp-1-2 Thumbnails/.screenshot_3.png.tmp-x-1 .hidden; do
  check "$f is kept" "[ -e '$profile/$f' ]"
done
check "the thumbnail is untouched" "cmp -s '$jpeg' '$profile/Thumbnails/screenshot_1.png'"
check "the log says so" "grep -q 'left by an interrupted write' '$profile/pastelia.log'"
exit $fail

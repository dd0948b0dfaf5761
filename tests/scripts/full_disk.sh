#!/usr/bin/env bash
# full_disk.sh PROGRAM DATA_DIR: screenshots onto a disk that is full, as a file-size limit
# (ulimit -f) makes it. The program must not die of SIGXFSZ; a screenshot it cannot write is
# reported (exit 1, a log line) and the earlier file at that path stays whole.
set -uo pipefail
prog="$1"; data="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; else echo "ok: $1"; fi; }
# A 720 x 1280 screenshot is well over 160 kB; the profile's own files stay under it.
limit_kb=160
args=(--headless --data "$data" --seed 1 --window 720x1280)

mkdir -p "$work/shots"
printf 'earlier screenshot' >"$work/shots/flag.png"
printf 'earlier screenshot' >"$work/shots/script.png"
"$prog" "${args[@]}" --profile "$work/p" --frames 2 >/dev/null 2>&1  # the profile exists before the limit

( ulimit -f $limit_kb; exec "$prog" "${args[@]}" --profile "$work/p" --frames 30 --screenshot "$work/shots/flag.png" ) \
  >"$work/flag.txt" 2>&1; rc=$?
check "--screenshot past the limit is not killed by SIGXFSZ (exit $rc)" '[ $rc -ne 153 ]'
check "--screenshot past the limit exits 1 and says so" \
  '[ $rc -eq 1 ] && grep -q "could not write the screenshot" "$work/flag.txt"'
check "the write failure is logged, naming the file" 'grep -q "writing $work/shots/flag.png failed" "$work/flag.txt"'
check "the earlier --screenshot file is kept whole" '[ "$(cat "$work/shots/flag.png")" = "earlier screenshot" ]'

printf 'wait 0.5\nscreenshot %s\n' "$work/shots/script.png" >"$work/shot.play"
( ulimit -f $limit_kb; exec "$prog" "${args[@]}" --profile "$work/p" --script "$work/shot.play" ) >"$work/script.txt" 2>&1; rc=$?
check "a script's screenshot past the limit fails its line (exit $rc)" \
  '[ $rc -eq 1 ] && grep -q "could not write" "$work/script.txt"'
check "the earlier script screenshot is kept whole" '[ "$(cat "$work/shots/script.png")" = "earlier screenshot" ]'
check "no temporary file is left beside the screenshots" '[ "$(ls -A "$work/shots" | sort | tr "\n" " ")" = "flag.png script.png " ]'

# With room again, the same screenshot is written.
"$prog" "${args[@]}" --profile "$work/p" --frames 2 --screenshot "$work/shots/flag.png" >/dev/null 2>&1; rc=$?
check "without the limit the screenshot replaces the earlier file" \
  '[ $rc -eq 0 ] && [ "$(head -c 4 "$work/shots/flag.png" | tail -c 3)" = "PNG" ]'

[ $fail -eq 0 ] || { cat "$work/flag.txt" "$work/script.txt"; exit 1; }

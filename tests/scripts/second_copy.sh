#!/usr/bin/env bash
# second_copy.sh PROGRAM DATA_DIR: a second copy on a profile in use is refused with a message
# on stderr and exit code 1; headless, no message box is tried (nobody could close it).
set -uo pipefail
prog="$1"; data="$2"
profile="$(mktemp -d)"; work="$(mktemp -d)"
first=""
trap '[ -n "$first" ] && kill "$first" 2>/dev/null; wait 2>/dev/null; rm -rf "$profile" "$work"' EXIT
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; else echo "ok: $1"; fi; }

# The first copy runs until this script ends it; it holds the profile once its pid is in .lock.
"$prog" --headless --data "$data" --profile "$profile" --seed 1 >"$work/first.txt" 2>&1 &
first=$!
for _ in $(seq 1 600); do
  [ -s "$profile/.lock" ] && break
  sleep 0.1
done
check "the first copy holds the profile" '[ "$(tr -d "\n" < "$profile/.lock" 2>/dev/null)" = "$first" ]'

timeout 60 "$prog" --headless --data "$data" --profile "$profile" --seed 1 --frames 5 >"$work/second.txt" 2>&1
rc=$?
check "the second copy exits with 1 (got $rc)" '[ $rc -eq 1 ]'
check "stderr says the profile is in use, naming the other process" \
  'grep -q "in use by another running copy of the game (process $first)" "$work/second.txt"'
check "no message box headless" '! grep -qi "message box\|already-running message" "$work/second.txt"'
check "the first copy is still running" 'kill -0 "$first"'

[ $fail -eq 0 ] || { cat "$work/second.txt"; exit 1; }

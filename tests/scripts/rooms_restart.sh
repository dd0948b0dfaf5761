#!/usr/bin/env bash
# rooms_restart.sh PROGRAM DATA_DIR: a placed piece stays placed over a restart. Launch 1 buys
# room 1's floor in variant 2 with its one key; launch 2, on the same profile, finds the floor
# in variant 2, the dirty floor gone, no key left and the room list at 1/12.
set -uo pipefail
prog="$1"; data="$2"
profile="$(mktemp -d)"; work="$(mktemp -d)"
trap 'rm -rf "$profile" "$work"' EXIT
fail=0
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
to_room=("frames 3" "set pref-int TUT_ID_KELDA7QX 2" "set pref-int DAILYBONUS_RECEIVED_KELDA7QX_1 1" "wait 10.2" "wait 1.5" "tap furnitureBtn" "wait 2.0")
launch buy "set pref-int FURNITURE_KEYS_KELDA7QX 1" "${to_room[@]}" "tap Room 1" "wait 3.0" \
  "tap buyBtn" "wait 1.0" "tap unlockBtn" "wait 1.0" "tap Variant 2" "wait 0.2" "tap confirmBtn" "wait 1.0" \
  "expect pref-int FURNITURE_KEYS_KELDA7QX 0" "expect piece 1 2"
launch restart "${to_room[@]}" "expect text Room 1/progress/progressTxt \"1/12\"" "tap Room 1" "wait 3.0" \
  "expect screen InsideRoomScreen" "expect piece 1 2" "expect inactive dirtyFloor" "expect text keyRect/value \"0\"" \
  "expect pref-int FURNITURE_KEYS_KELDA7QX 0"
exit $fail

#!/usr/bin/env bash
# rooms_write_refused.sh PROGRAM DATA_DIR: a piece whose write fails is neither paid nor placed.
# Launch 1 stores one key. In launch 2 another process holds the store's write lock: confirming
# room 1's floor says "Save failed", the key stays, the preview goes and the dirt stays. Launch 3,
# with the store free again, finds the key and a bare room.
set -uo pipefail
prog="$1"; data="$2"
profile="$(mktemp -d)"; work="$(mktemp -d)"
trap 'rm -rf "$profile" "$work"' EXIT
fail=0
command -v python3 > /dev/null || { echo "SKIP: python3 is needed to hold the store"; exit 77; }
. "$(dirname "$0")/store_support.sh"

to_room=("frames 3" "wait 10.2" "expect screen HomeScreen" "wait 1.5" "tap furnitureBtn" "wait 2.0"
         "tap Room 1" "wait 3.0" "expect screen InsideRoomScreen")
launch seed -- "set pref-int TUT_ID_KELDA7QX 2" "set pref-int DAILYBONUS_RECEIVED_KELDA7QX_1 1" "set pref-int FURNITURE_KEYS_KELDA7QX 1" "frames 3" "wait 10.2" \
  "expect screen HomeScreen"

hold_store immediate
launch refused -- "${to_room[@]}" \
  "tap buyBtn" "wait 1.0" "tap unlockBtn" "wait 1.0" "tap Variant 2" "wait 0.2" "expect piece 1 2" \
  "tap confirmBtn" "wait 0.1" "expect text notiTxt \"Save failed\"" "wait 1.0" \
  "expect piece 1 0" "expect active dirtyFloor" "expect text keyRect/value \"1\"" \
  "expect pref-int FURNITURE_KEYS_KELDA7QX 1"
release_store
refusals() { grep -q "nothing was granted" "$work/refused.out"; }
check refused "the refused piece is logged and told" refusals

launch after -- "${to_room[@]}" \
  "expect pref-int FURNITURE_KEYS_KELDA7QX 1" "expect piece 1 0" "expect active dirtyFloor"
check after "the store was never moved aside" no_aside_files
exit $fail

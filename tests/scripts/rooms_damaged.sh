#!/usr/bin/env bash
# rooms_damaged.sh PROGRAM DATA_DIR: a room with damaged files still opens and plays. On a copy
# of the data folder (hard links; only a damaged file is new), each case damages one room file;
# the game enters room 1, buys its floor in variant 2 and must finish the script with a warning
# or error line naming the file: the layout (not JSON, or gone: a bare room), a strip of the bare
# room (truncated: refused by the checksum list), the floor's variant picture (gone).
set -uo pipefail
prog="$1"; data="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail=0
script=("frames 3" "set pref-int TUT_ID_KELDA7QX 2" "set pref-int DAILYBONUS_RECEIVED_KELDA7QX_1 1" "set pref-int FURNITURE_KEYS_KELDA7QX 1" "wait 10.2" "wait 1.5"
        "tap furnitureBtn" "wait 2.0" "tap Room 1" "wait 3.0" "expect screen InsideRoomScreen"
        "tap buyBtn" "wait 1.0" "tap unlockBtn" "wait 1.0" "tap Variant 2" "wait 0.2" "tap confirmBtn" "wait 1.0"
        "expect pref-int FURNITURE_KEYS_KELDA7QX 0" "expect pref-int CHOOSED_FURNITURE_ITEM_ID_KELDA7QX_1_1 2")
printf '%s\n' "${script[@]}" > "$work/room.play"
run_case() {  # run_case NAME FILE DAMAGE
  local name="$1" rel="$2" damage="$3" dir="$work/$1"
  mkdir -p "$dir" && cp -al "$data" "$dir/data" || { echo "FAIL: $name: cannot copy $data"; fail=1; return; }
  local dst="$dir/data/$rel"
  [ -f "$dst" ] || { echo "FAIL: $name: no $rel in $data"; fail=1; return; }
  local bytes; bytes=$(head -c 300 "$dst" | base64 -w0)
  rm -f "$dst"  # a new file: the packaged one (hard-linked) stays as it was
  case "$damage" in
    garbage) printf 'this is not a room {' > "$dst" ;;
    truncated) printf '%s' "$bytes" | base64 -d > "$dst" ;;
    missing) ;;
  esac
  mkdir -p "$dir/profile"
  if ! (cd "$dir" && timeout 240 "$prog" --headless --data "$dir/data" --profile "$dir/profile" --seed 1 \
        --script "$work/room.play" > "$dir/out" 2>&1); then
    echo "FAIL: $name: the script did not hold"; tail -5 "$dir/out"; fail=1; return
  fi
  if ! grep -E '\[(warn|error)\]' "$dir/out" | grep -qF "$rel"; then
    echo "FAIL: $name: no warning names $rel"; fail=1; return
  fi
  echo "ok: $name"
}
run_case layout_garbage Rooms/1/room.json garbage
run_case layout_missing Rooms/1/room.json missing
run_case strip_truncated Rooms/Scenery/1_2.jpg truncated
run_case floor_missing Rooms/Items/1/1_2.png missing
exit $fail

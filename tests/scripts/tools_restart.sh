#!/usr/bin/env bash
# tools_restart.sh PROGRAM DATA_DIR: what the dress-up tools keep outlives the program.
# Launch 1 marks two favourites and locks the hair; launch 2, on the same profile, shows both
# marks, lists them under the heart filter and keeps the hair through a shuffle.
set -uo pipefail
prog="$1"; data="$2"
profile="$(mktemp -d)"; work="$(mktemp -d)"
trap 'rm -rf "$profile" "$work"' EXIT
fail=0
source "$(dirname "$0")/store_support.sh"  # launch
to_dressup=("frames 3" "wait 10.2" "expect screen HomeScreen" "wait 1.0" "tap avatarBtn" "wait 2.5"
            "expect screen GameScreen")
launch mark -- "${to_dressup[@]}" \
  "right-click 02_Hair_Bob/myBtn" "right-click 02_Hair_Pixie/myBtn" \
  "tap Tab 02_Hair/lockBtn" "tap 02_Hair_Ponytail/myBtn"
launch restart -- "${to_dressup[@]}" \
  "expect active 02_Hair_Bob/favouriteGO" "expect active 02_Hair_Pixie/favouriteGO" \
  "expect inactive 02_Hair_LongWaves/favouriteGO" \
  "expect active Tab 02_Hair/lockBtn/lockedGO" \
  "tap 02_Hair_Ponytail/myBtn" "mark outfit before" \
  "tap Canvas/screenTrans/GameScreen/shuffleBtn" "wait 0.6" \
  "expect outfit not before" "expect wearing 02_Hair/Ponytail" \
  "tap searchBtn" "tap Filter favourites" "wait 0.5" \
  "expect active 02_Hair_Bob/myBtn" "expect active 02_Hair_Pixie/myBtn" "expect none 02_Hair_Ponytail"
exit $fail

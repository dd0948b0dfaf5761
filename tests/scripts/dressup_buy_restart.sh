#!/usr/bin/env bash
# dressup_buy_restart.sh PROGRAM DATA_DIR: an item bought with money stays bought over a
# restart. Launch 1 buys CatEye (300) with 1000 coins; launch 2, on the same profile, finds it
# without its price badge, the money at 700, and puts it on and off without the popup.
set -uo pipefail
prog="$1"; data="$2"
profile="$(mktemp -d)"; work="$(mktemp -d)"
trap 'rm -rf "$profile" "$work"' EXIT
fail=0
source "$(dirname "$0")/store_support.sh"  # launch
to_eyes=("frames 3" "wait 10.2" "expect screen HomeScreen" "wait 1.0" "tap avatarBtn" "wait 2.5"
         "expect screen GameScreen" "tap Tab 05_Eyes" "wait 1.5" "tap gift0" "wait 1.0"
         "tap dropGiftPop/content/NoBtn" "wait 0.6")
launch buy -- "set pref-int PLAYER_MONEY_KELDA7QX 1000" "${to_eyes[@]}" \
  "expect active 05_Eyes_CatEye/myBtn/coinGO" \
  "tap 05_Eyes_CatEye/myBtn" "wait 0.6" "expect active buyItemPop" \
  "tap buyItemPop/content/coinBtn" "wait 1.5" \
  "expect pref-int PLAYER_MONEY_KELDA7QX 700" \
  "expect active 05_Eyes_CatEye/myBtn/selectionGO"
launch restart -- "${to_eyes[@]}" \
  "expect pref-int PLAYER_MONEY_KELDA7QX 700" \
  "expect pref-int UNLOCKED_ITEM_UI05_Eyes_CatEye 1" \
  "expect text Canvas/screenTrans/GameScreen/moneyUI/moneyTxt \"700\"" \
  "expect inactive 05_Eyes_CatEye/myBtn/coinGO" \
  "expect inactive 05_Eyes_CatEye/myBtn/adsGO" \
  "tap 05_Eyes_CatEye/myBtn" "wait 0.6" \
  "expect active 05_Eyes_CatEye/myBtn/selectionGO" \
  "expect pref-int PLAYER_MONEY_KELDA7QX 700" \
  "tap 05_Eyes_CatEye/myBtn" "wait 0.6" \
  "expect inactive 05_Eyes_CatEye/myBtn/selectionGO"
exit $fail

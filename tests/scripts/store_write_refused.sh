#!/usr/bin/env bash
# store_write_refused.sh PROGRAM DATA_DIR: a purchase whose write fails is not granted.
# Launch 1 stores 1000 coins. In launch 2 another process holds the store's write lock, so
# every write fails: buying CatEye (300) leaves the popup open saying "Save failed", the coins at
# 1000 and the item locked; a watched advertisement for it leaves it locked too (with the
# "Save failed" toast), and a free
# shuffle is not spent; a watched advertisement for a pose and a chosen avatar are not kept
# either. Launch 3, with the store free again, finds the same.
set -uo pipefail
prog="$1"; data="$2"
profile="$(mktemp -d)"; work="$(mktemp -d)"
trap 'rm -rf "$profile" "$work"' EXIT
fail=0
command -v python3 > /dev/null || { echo "SKIP: python3 is needed to hold the store"; exit 77; }
. "$(dirname "$0")/store_support.sh"

to_eyes=("frames 3" "wait 10.2" "expect screen HomeScreen" "wait 1.0" "tap avatarBtn" "wait 2.5"
         "expect screen GameScreen" "tap Tab 05_Eyes" "wait 1.5" "tap gift0" "wait 1.0"
         "tap dropGiftPop/content/NoBtn" "wait 0.6")
launch seed -- "set pref-int PLAYER_MONEY_KELDA7QX 1000" "frames 3" "wait 10.2" "expect screen HomeScreen"

hold_store immediate
launch refused -- "${to_eyes[@]}" \
  "expect active 05_Eyes_CatEye/myBtn/coinGO" \
  "tap 05_Eyes_CatEye/myBtn" "wait 0.6" "expect active buyItemPop" \
  "tap buyItemPop/content/coinBtn" "wait 0.3" \
  "expect text buyItemPop/content/questionTxt \"Save failed, try again\"" \
  "expect active buyItemPop" \
  "expect pref-int PLAYER_MONEY_KELDA7QX 1000" \
  "expect text Canvas/screenTrans/GameScreen/moneyUI/moneyTxt \"1000\"" \
  "expect active 05_Eyes_CatEye/myBtn/coinGO" \
  "expect inactive 05_Eyes_CatEye/myBtn/selectionGO" \
  "rewarded earned" "tap buyItemPop/content/adsBtn" "wait 1.0" \
  "expect inactive buyItemPop" \
  "expect text notiTxt \"Save failed\"" \
  "expect active 05_Eyes_CatEye/myBtn/coinGO" \
  "expect inactive 05_Eyes_CatEye/myBtn/selectionGO" \
  "tap Canvas/screenTrans/GameScreen/shuffleBtn" "wait 0.6" \
  "expect text Canvas/screenTrans/GameScreen/shuffleBtn/amountShuffleGO/amountShuffleTxt \"3\""
launch refused-home -- "frames 3" "wait 10.2" "expect screen HomeScreen" "wait 1.0" "tap-xy 0 -600" "wait 0.5" \
  "tap poseBtn" "wait 0.5" "expect active PoseTab" \
  "rewarded earned" "tap PoseTab/Pose 3" "wait 1.0" \
  "expect active PoseTab/Pose 3/adsGO" "expect inactive PoseTab/Pose 3/selectedGO" \
  "tap poseBtn" "wait 0.5" "tap-xy 0 -600" "wait 0.3" "tap changeAvatarBtn" "wait 0.8" \
  "tap avatarsPop/content/scrollRect/content/avatar4" "wait 0.3" \
  "expect active avatarsPop/content/scrollRect/content/avatar1/selection" \
  "expect inactive avatarsPop/content/scrollRect/content/avatar4/selection"
release_store
home_refusals() { [ "$(grep -c "nothing was granted" "$work/refused-home.out")" = 2 ]; }
check refused-home "the pose and the avatar are refused and told" home_refusals
# One refusal each: the purchase, the watched advertisement's unlock, the free shuffle.
refusals() { [ "$(grep -c "nothing was granted" "$work/refused.out")" = 3 ]; }
check refused "each refused grant is logged and told" refusals

launch after -- "${to_eyes[@]}" \
  "expect pref-int PLAYER_MONEY_KELDA7QX 1000" \
  "expect active 05_Eyes_CatEye/myBtn/coinGO"
check after "the store was never moved aside" no_aside_files
exit $fail

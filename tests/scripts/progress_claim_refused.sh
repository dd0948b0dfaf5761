#!/usr/bin/env bash
# progress_claim_refused.sh PROGRAM DATA_DIR: a step's coins are paid only when the claim can
# be stored. Launch 1 stores 600 hearts (the first step reached). In launch 2 another process
# holds the store's write lock: the claim says "Save failed", pays nothing, stores no flag and
# leaves the coin button for another try. Launch 3, with the store free, claims once.
set -uo pipefail
prog="$1"; data="$2"
profile="$(mktemp -d)"; work="$(mktemp -d)"
trap 'rm -rf "$profile" "$work"' EXIT
fail=0
command -v python3 > /dev/null || { echo "SKIP: python3 is needed to hold the store"; exit 77; }
. "$(dirname "$0")/store_support.sh"

to_track=("frames 3" "wait 10.2" "expect screen HomeScreen" "wait 1.0" "tap HomeScreen/leaderboardBtn" "wait 0.8"
          "tap leaderboardPop/content/progressBtn" "wait 2.5" "expect screen LeaderboardProgress")
launch seed -- "set pref-int USER_HEART_KELDA7QX 600" "set pref-int TUT_ID_KELDA7QX 1" "frames 3" "wait 10.2" \
  "expect screen HomeScreen"

hold_store immediate
launch refused -- "${to_track[@]}" \
  "expect active Cell 11/coinBtn" "tap Cell 11/coinBtn" "wait 0.2" \
  "expect text notiTxt \"Save failed\"" \
  "expect inactive LeaderboardProgress/cover" \
  "expect active Cell 11/coinBtn" "expect inactive Cell 11/tryBtn" \
  "expect text LeaderboardProgress/topBarRect/moneyUI/moneyTxt \"0\""
release_store

launch after -- "${to_track[@]}" \
  "expect active Cell 11/coinBtn" "tap Cell 11/coinBtn" "wait 0.2" \
  "expect pref-int UNLOCKED_LEADERBOARD_KELDA7QX_1 1" "expect pref-int PLAYER_MONEY_KELDA7QX 200" \
  "wait 3.0" "expect active Cell 11/tryBtn" "expect inactive Cell 11/coinBtn"
check after "the store was never moved aside" no_aside_files
exit $fail

#!/usr/bin/env bash
# daily_week.sh PROGRAM DATA_DIR: the daily bonus over launches on one profile, day by day on
# the UTC calendar. Day 1 opens by itself and is taken without an advertisement; later days
# need a rewarded one (a failed advertisement books nothing); a missed day is taken later by
# choosing its card; a second launch on the same day does not offer it again; on day 10 every
# card is open, the seventh is marked and chosen, and a taken day is never taken twice.
set -uo pipefail
prog="$1"; data="$2"
profile="$(mktemp -d)"; work="$(mktemp -d)"
trap 'rm -rf "$profile" "$work"' EXIT
fail=0
launch() {  # launch NAME DATE SCRIPT-LINES...
  local name="$1" date="$2"; shift 2
  printf 'frames 3\nset pref-int TUT_ID_KELDA7QX 2\nwait 11.5\n' > "$work/$name.play"
  printf '%s\n' "$@" >> "$work/$name.play"
  if ! (cd "$work" && "$prog" --headless --data "$data" --profile "$profile" --seed 1 --date "$date" \
        --script "$work/$name.play" > "$work/$name.out" 2>&1); then
    echo "FAIL: $name"; grep -v "Ombrel SDK" "$work/$name.out" | tail -20; fail=1
  else
    echo "ok: $name"
  fi
}
# Day 1: offered by itself, marked as offered that day, taken with a plain tap.
launch day1 2026-03-01 \
  "expect active dailyPop" "expect pref-int SHOWED_DAILY_BONUS_KELDA7QX1_3_2026 1" \
  "expect active Day 1/selectionGO" "expect inactive Day 2/selectionGO" \
  "expect active dailyPop/content/receiveBtn" "expect inactive dailyPop/content/receiveBtn/adsGO" \
  "tap Day 2/myBtn" "wait 0.1" "expect inactive dailyPop/content/receiveBtn" \
  "tap Day 1/myBtn" "wait 0.1" "expect active dailyPop/content/receiveBtn" \
  "tap dailyPop/content/receiveBtn" "wait 0.1" \
  "expect pref-int DAILYBONUS_RECEIVED_KELDA7QX_1 1" "expect pref-int UNLOCKED_ITEM_UI07_Mouth_GlossPink 1" \
  "expect active Day 1/checkGO" "expect inactive dailyPop/content/receiveBtn"
# The same day again: not offered a second time; the button still opens it, day 1 taken.
launch day1-again 2026-03-01 \
  "expect none dailyPop" "tap HomeScreen/dailyBtn" "wait 0.8" "expect active dailyPop" \
  "expect active Day 1/checkGO" "expect inactive dailyPop/content/receiveBtn"
# Day 2: an advertisement that fails books nothing; one watched to the end books the day.
launch day2 2026-03-02 \
  "expect active dailyPop" "expect active Day 2/selectionGO" "expect active dailyPop/content/receiveBtn/adsGO" \
  "rewarded failed" "tap dailyPop/content/receiveBtn" "wait 1.0" \
  "expect active dailyPop/content/receiveBtn" "expect inactive Day 2/checkGO" \
  "rewarded earned" "tap dailyPop/content/receiveBtn" "wait 1.0" \
  "expect pref-int DAILYBONUS_RECEIVED_KELDA7QX_2 1" "expect pref-int UNLOCKED_ITEM_UI06_Blush_Sparkle 1" \
  "expect active Day 2/checkGO"
# Day 3 (a later calendar day counts as the next one): closed without taking it.
launch day3 2026-03-04 \
  "expect active dailyPop" "expect active Day 3/selectionGO" "tap dailyPop/content/closeBtn" "wait 1.0" \
  "expect inactive dailyPop"
# Day 4: the missed day 3 chosen and taken with an advertisement.
launch day4 2026-03-05 \
  "expect active dailyPop" "expect active Day 4/selectionGO" "tap Day 3/myBtn" "wait 0.1" \
  "expect active Day 3/selectionGO" "expect inactive Day 4/selectionGO" \
  "expect active dailyPop/content/receiveBtn/adsGO" "rewarded earned" "tap dailyPop/content/receiveBtn" "wait 1.0" \
  "expect pref-int DAILYBONUS_RECEIVED_KELDA7QX_3 1" "expect pref-int UNLOCKED_ITEM_UI16_Glasses_Monocle 1"
for d in 6 7 8 9 10; do launch "day$((d - 1))" "2026-03-0$d" "expect pref-int OPEN_DAY_KELDA7QX $((d - 1))"; done
# Day 10: all seven open, the seventh marked and chosen; taken once.
launch day10 2026-03-11 \
  "expect pref-int OPEN_DAY_KELDA7QX 10" "expect active dailyPop" "expect active Day 7/selectionGO" \
  "expect inactive Day 6/selectionGO" "expect active dailyPop/content/receiveBtn/adsGO" \
  "rewarded earned" "tap dailyPop/content/receiveBtn" "wait 1.0" \
  "expect pref-int DAILYBONUS_RECEIVED_KELDA7QX_7 1" "expect pref-int UNLOCKED_ITEM_UI18_Misc_Wings 1" \
  "expect active Day 7/checkGO" "expect inactive dailyPop/content/receiveBtn"
launch day10-again 2026-03-11 \
  "expect none dailyPop" "tap HomeScreen/dailyBtn" "wait 0.8" "expect active Day 7/checkGO" \
  "expect inactive dailyPop/content/receiveBtn" "tap Day 5/myBtn" "wait 0.1" "expect active dailyPop/content/receiveBtn"
exit $fail

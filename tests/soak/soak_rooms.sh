#!/usr/bin/env bash
# soak_rooms.sh PROGRAM DATA_DIR [VISITS]: one run of the game makes VISITS (1,000 by default)
# room visits back to back on the virtual clock: the room list, one of the three rooms in turn
# (a finished one, a half-furnished one, a bare one; the list scrolled back for the first),
# the view panned both ways, and home again. Memory is compared from visit 10 to the last. At
# the end the rooms' pieces are as they were set and the store is whole.
set -uo pipefail
prog="$1"; data="$2"; n="${3:-1000}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/soak_support.sh"
from=10; [ "$n" -lt 20 ] && from=1
script="$work/soak.play"
{
  echo "frames 3"
  echo "set pref-int TUT_ID_KELDA7QX 2"
  echo "set pref-int DAILYBONUS_RECEIVED_KELDA7QX_1 1"
  echo "set pref-int UNLOCKED_FURNITURE_ROOM_ID_KELDA7QX 3"
  echo "set pref-int ITEMS_FURNITURE_ROOM_KELDA7QX_1 12"
  echo "set pref-int ITEMS_FURNITURE_ROOM_KELDA7QX_2 6"
  echo "wait 10.2"
  echo "expect screen HomeScreen"
  echo "wait 1.5"
  for i in $(seq 1 "$n"); do
    r=$(( (i - 1) % 3 + 1 ))
    echo "tap furnitureBtn"
    echo "wait 2.0"
    echo "expect screen FurnitureScreen"
    # The list opens on the newest rooms; the first is above them.
    [ "$r" -eq 1 ] && { echo "drag FurnitureScreen/bottomRect/scroll 0 -900"; echo "wait 1.0"; }
    echo "tap Room $r"
    echo "wait 3.0"
    echo "expect screen InsideRoomScreen"
    echo "drag InsideRoom/scroll 600 0"
    echo "wait 0.5"
    echo "expect scroll InsideRoom/scroll <0.5 -"
    echo "drag InsideRoom/scroll -900 0"
    echo "wait 0.5"
    { [ "$i" -eq 1 ] || [ "$i" -eq "$from" ] || [ $((i % 100)) -eq 0 ] || [ "$i" -eq "$n" ]; } && echo "memory visit-$i"
    echo "tap backBtn"
    echo "wait 3.0"
    echo "expect screen HomeScreen"
  done
  echo "expect pref-int ITEMS_FURNITURE_ROOM_KELDA7QX_1 12"
  echo "expect pref-int ITEMS_FURNITURE_ROOM_KELDA7QX_2 6"
  echo "expect pref-int UNLOCKED_FURNITURE_ROOM_ID_KELDA7QX 3"
} > "$script"
fail=0
soak_run "$script" --seed 7 || exit 1
soak_judge "$n room visits" "visit-$from" "visit-$n" || fail=1
check="$(python3 -c 'import sqlite3, sys; print(sqlite3.connect(sys.argv[1]).execute("PRAGMA integrity_check").fetchone()[0])' \
  "$work/profile/prefs.sqlite")"
[ "$check" = ok ] && echo "store: whole" || { echo "FAIL: the store is damaged: $check"; fail=1; }
exit $fail

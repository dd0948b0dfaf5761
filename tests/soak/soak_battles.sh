#!/usr/bin/env bash
# soak_battles.sh PROGRAM DATA_DIR [BATTLES]: one run of the game plays BATTLES (1,000 by
# default) scripted battles back to back on the virtual clock (draw, intro, dress-up with its
# hint, submit, the scoring, the plain claim, replay), checks that every one was booked, and
# compares the memory after the first ten battles with the memory at the end: the growth must
# stay under 5 MiB. Run under the asan build, LeakSanitizer reports what is left at exit.
set -uo pipefail
prog="$1"; data="$2"; n="${3:-1000}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/soak_support.sh"
script="$work/soak.play"
{
  echo "frames 3"
  echo "set pref-int TUT_ID_KELDA7QX 2"
  echo "wait 10.2"
  echo "expect screen HomeScreen"
  echo "wait 1.0"
  echo "tap battleBtn"
  echo "wait 4.7"
  for i in $(seq 1 "$n"); do
    echo "expect screen RandomThemeScreen"
    echo "tap startBtn"
    echo "wait 5.5"
    echo "expect screen GameScreen"
    echo "tap hintPop/content/startBtn"
    echo "wait 1.0"
    echo "tap tickBtn"
    echo "wait 1.0"
    echo "tap submitBtn"
    echo "wait 12.7"
    echo "expect screen PKCompletedScreen"
    echo "wait 1.8"
    echo "tap claimBtn"
    echo "wait 10.0"
    echo "expect pref-int COUNT_COMPLETED_PROCEESS_KELDA7QX $i"
    { [ "$i" -eq 1 ] || [ "$i" -eq 10 ] || [ $((i % 100)) -eq 0 ] || [ "$i" -eq "$n" ]; } && echo "memory battle-$i"
    echo "tap undoBtn"
    echo "wait 4.7"
  done
} > "$script"
soak_run "$script" --seed 7 || exit 1
first=$(sed -n 's/^memory battle-10: heap \([0-9]*\) KiB, rss \([0-9]*\) KiB/\1 \2/p' "$work/out.txt")
last=$(sed -n "s/^memory battle-$n: heap \([0-9]*\) KiB, rss \([0-9]*\) KiB/\1 \2/p" "$work/out.txt")
read -r h0 r0 <<<"$first"; read -r h1 r1 <<<"$last"
echo "battles $n in ${took} s; heap after 10: ${h0} KiB, at the end: ${h1} KiB (growth $((h1 - h0)) KiB);" \
     "resident ${r0} -> ${r1} KiB (growth $((r1 - r0)) KiB); limit ${limit_kib} KiB"
# The heap in use (mallinfo) is the measure. Under AddressSanitizer it reads 0 and the resident
# size swings with the sanitizer's quarantine of freed blocks, so there the run is judged by the
# sanitizers' reports alone.
if [ "$h1" -eq 0 ]; then
  echo "ok: $n battles booked under the sanitizers, no report"
  exit 0
fi
grow=$((h1 - h0))
[ "$grow" -lt "$limit_kib" ] || { echo "FAIL: memory grew by ${grow} KiB"; exit 1; }
echo "ok: $n battles booked, memory growth ${grow} KiB"

#!/usr/bin/env bash
# launches.sh PROGRAM DATA_DIR: several launches on one profile. The launch counter stops at 5
# over six launches; calendar days count once per later UTC day, never backwards.
set -uo pipefail
prog="$1"; data="$2"
profile="$(mktemp -d)"; work="$(mktemp -d)"
trap 'rm -rf "$profile" "$work"' EXIT
fail=0
launch() {  # launch NAME DATE SCRIPT-LINES...
  local name="$1" date="$2"; shift 2
  printf 'frames 5\n' > "$work/$name.play"
  printf '%s\n' "$@" >> "$work/$name.play"
  if ! (cd "$work" && "$prog" --headless --data "$data" --profile "$profile" --seed 1 --date "$date" \
        --script "$work/$name.play" > "$work/$name.out" 2>&1); then
    echo "FAIL: $name"; cat "$work/$name.out"; fail=1
  else
    echo "ok: $name"
  fi
}
for n in 1 2 3 4 5 6; do
  expected=$(( n < 5 ? n : 5 ))
  date=2026-01-01
  case $n in 3) date=2026-01-02 ;; 4) date=2026-01-05 ;; 5) date=2025-12-30 ;; 6) date=2026-01-06 ;; esac
  case $n in 1|2) day=1 ;; 3) day=2 ;; 4|5) day=3 ;; 6) day=4 ;; esac
  launch "launch$n" "$date" "expect pref-int open_app_times $expected" "expect pref-int OPEN_DAY_KELDA7QX $day"
done
exit $fail

#!/usr/bin/env bash
# full_disk_sweep.sh PROGRAM DATA_DIR: a purchase and two battles with their rewards played on a
# profile that fills up: under file-size limits (ulimit -f) from 1 KiB up, and on small tmpfs
# mounts nearly filled (when this shell may mount). Every write site of a run meets the full
# disk: the store and its WAL, the log, the analytics file, the remote-values cache. Each run
# must end by itself (exit 0, or 1 where a script line found a refused save), never by a signal
# or a sanitizer; afterwards, with room again, the store passes its integrity check, holds every
# value the run acknowledged, and the next game starts on it.
set -uo pipefail
prog="$(realpath "$1")"; data="$(realpath "$2")"
work="$(mktemp -d)"; mnt="$work/mnt"
cleanup() { mountpoint -q "$mnt" 2>/dev/null && umount "$mnt"; rm -rf "$work"; }
trap cleanup EXIT
fail=0; runs=0
M=PLAYER_MONEY_KELDA7QX; H=USER_HEART_KELDA7QX; C=COUNT_COMPLETED_PROCEESS_KELDA7QX; U=UNLOCKED_ITEM_UI05_Eyes_CatEye
keys="$M $H $C $U"
{
  echo "set pref-int $M 1000"; echo "set pref-int TUT_ID_KELDA7QX 2"; echo "ack $keys"
  echo "frames 3"; echo "wait 10.2"; echo "expect screen HomeScreen"; echo "wait 1.0"
  echo "tap avatarBtn"; echo "wait 2.5"; echo "tap Tab 05_Eyes"; echo "wait 1.5"
  echo "tap gift0"; echo "wait 1.0"; echo "tap dropGiftPop/content/NoBtn"; echo "wait 0.6"
  echo "tap 05_Eyes_CatEye/myBtn"; echo "wait 0.6"; echo "tap buyItemPop/content/coinBtn"; echo "wait 1.5"
  echo "ack $keys"; echo "key escape"; echo "wait 2.5"; echo "wait 1.0"; echo "tap battleBtn"; echo "wait 4.7"
  for _ in 1 2; do
    echo "tap startBtn"; echo "wait 5.5"; echo "tap hintPop/content/startBtn"; echo "wait 1.0"
    echo "tap tickBtn"; echo "wait 1.0"; echo "tap submitBtn"; echo "wait 12.7"; echo "wait 1.8"
    echo "tap claimBtn"; echo "wait 10.1"; echo "ack $keys"; echo "tap undoBtn"; echo "wait 4.7"
  done
} > "$work/run.play"
get() { python3 - "$1/prefs.sqlite" $keys <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1], timeout=5)
ok = db.execute("PRAGMA integrity_check").fetchone()[0]
if ok == "ok" and not db.execute("SELECT 1 FROM sqlite_schema WHERE name = 'prefs'").fetchone():
    ok = "empty"  # made, but its table could not be written: a new store on the next start
got = dict(db.execute("SELECT key, value FROM prefs")) if ok == "ok" else {}
print(ok, " ".join("%s=%s" % (k, got.get(k, 0)) for k in sys.argv[2:]))
PY
}
# judge NAME PROFILE RC: the run's end, then the store once there is room again.
judge() {
  local name="$1" profile="$2" rc="$3"; runs=$((runs + 1))
  if [ "$rc" -gt 1 ]; then echo "FAIL $name: the run ended with $rc"; tail -n 5 "$work/err.txt"; fail=1; return; fi
  if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$work/err.txt"; then
    echo "FAIL $name: a sanitizer report"; fail=1; return
  fi
  if [ ! -f "$profile/prefs.sqlite" ]; then echo "ok: $name (exit $rc; no store could be made)"; return; fi
  read -r check stored <<<"$(get "$profile")"
  [ "$check" = ok ] || [ "$check" = empty ] || { echo "FAIL $name: the store is damaged: $check"; fail=1; return; }
  last="$(grep '^ack ' "$work/out.txt" | tail -n 1)"; last="${last#ack }"
  for kv in $last; do
    want="${kv#*=}"; got="$(tr ' ' '\n' <<<"$stored" | sed -n "s/^${kv%%=*}=//p")"
    if [ "${got:-0}" -lt "$want" ]; then echo "FAIL $name: ${kv%%=*} is $got, acknowledged $want"; fail=1; fi
  done
  "$prog" --headless --data "$data" --profile "$profile" --frames 30 > "$work/again.txt" 2>&1 ||
    { echo "FAIL $name: the next game does not start on the store"; fail=1; return; }
  echo "ok: $name (exit $rc, $(grep -c '^ack' "$work/out.txt") acknowledgements, store: $stored)"
}
for kib in 1 4 16 64 256 1024; do
  p="$work/limit-$kib"; mkdir -p "$p"
  (ulimit -f "$kib"; "$prog" --headless --data "$data" --profile "$p" --seed 3 --ads off --script "$work/run.play") \
    > "$work/out.txt" 2> "$work/err.txt"
  judge "file-size limit ${kib} KiB" "$p" $?
done
mkdir -p "$mnt"
if mount -t tmpfs -o size=4m tmpfs "$mnt" 2>/dev/null; then
  for room in 8 32 128 512 2048; do
    rm -rf "${mnt:?}"/*
    # Fill the disk, then give back `room` KiB.
    dd if=/dev/zero of="$mnt/filler" bs=1k count=8192 >/dev/null 2>&1
    truncate -s "-${room}K" "$mnt/filler"
    p="$mnt/profile"
    "$prog" --headless --data "$data" --profile "$p" --seed 3 --ads off --script "$work/run.play" \
      > "$work/out.txt" 2> "$work/err.txt"
    rc=$?
    rm -f "$mnt/filler"  # room again for the checks
    judge "tmpfs with ${room} KiB free" "$p" $rc
  done
else
  echo "note: no tmpfs could be mounted here; only the file-size limits were swept"
fi
echo "full-disk sweep: $runs runs, $([ $fail -eq 0 ] && echo 'all ended cleanly with their acknowledged values' || echo FAULTS)"
exit $fail

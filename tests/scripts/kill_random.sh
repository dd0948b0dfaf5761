#!/usr/bin/env bash
# kill_random.sh PROGRAM DATA_DIR [KILLS] [SEED]: KILLS times (100 by default) the game is
# started on one profile, buys an item with coins and plays battles with their rewards, and is
# killed with SIGKILL at a random moment. After each kill: the store passes SQLite's integrity
# check and opens in the next game; every value the game had acknowledged (printed by the
# script's `ack` after the store took it) is still there; and the purchase is whole (the coins
# taken and the item unlocked together, or neither).
set -uo pipefail
prog="$1"; data="$2"; kills="${3:-100}"; seed="${4:-$$}"
work="$(mktemp -d)"; profile="$work/profile"
trap 'rm -rf "$work"' EXIT
RANDOM=$seed
M=PLAYER_MONEY_KELDA7QX; H=USER_HEART_KELDA7QX; C=COUNT_COMPLETED_PROCEESS_KELDA7QX
U=UNLOCKED_ITEM_UI05_Eyes_CatEye; COST=300
keys="$M $H $C $U"
store() {  # store get KEY... | store set KEY=N... | store check
  python3 - "$profile/prefs.sqlite" "$@" <<'PY'
import sqlite3, sys
path, op, args = sys.argv[1], sys.argv[2], sys.argv[3:]
db = sqlite3.connect(path, timeout=5)
if op == "check":
    print(db.execute("PRAGMA integrity_check").fetchone()[0])
elif op == "get":
    got = dict(db.execute("SELECT key, value FROM prefs"))
    print(" ".join(str(got.get(k, 0)) for k in args))
else:
    with db:
        for kv in args:
            k, v = kv.split("=")
            db.execute("INSERT INTO prefs(key, value) VALUES(?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                       (k, int(v)))
db.close()
PY
}
script() {  # the run: a purchase, then battles with their claims, acknowledging as it goes
  echo "frames 3"; echo "wait 10.2"; echo "expect screen HomeScreen"; echo "wait 1.0"
  echo "tap avatarBtn"; echo "wait 2.5"; echo "tap Tab 05_Eyes"; echo "wait 1.5"
  echo "tap gift0"; echo "wait 1.0"; echo "tap dropGiftPop/content/NoBtn"; echo "wait 0.6"
  echo "tap 05_Eyes_CatEye/myBtn"; echo "wait 0.6"; echo "tap buyItemPop/content/coinBtn"; echo "wait 1.5"
  echo "expect pref-int $U 1"; echo "ack $keys"
  echo "key escape"; echo "wait 2.5"; echo "expect screen HomeScreen"; echo "wait 1.0"
  echo "tap battleBtn"; echo "wait 4.7"
  for _ in 1 2 3 4 5 6; do
    echo "tap startBtn"; echo "wait 5.5"; echo "tap hintPop/content/startBtn"; echo "wait 1.0"
    echo "tap tickBtn"; echo "wait 1.0"; echo "tap submitBtn"; echo "wait 12.7"
    echo "expect screen PKCompletedScreen"; echo "wait 1.8"; echo "tap claimBtn"; echo "wait 0.1"; echo "ack $keys"
    echo "wait 10.0"; echo "ack $keys"; echo "tap undoBtn"; echo "wait 4.7"
  done
}
script > "$work/run.play"
fail=0; checked=0; acks=0; early=0; whole=0
mkdir -p "$profile"
"$prog" --headless --data "$data" --profile "$profile" --frames 5 >/dev/null 2>&1  # a first store
store set "$M=1000" "TUT_ID_KELDA7QX=2"
for k in $(seq 1 "$kills"); do
  store set "$U=0"  # the item for sale again; the coins stay as the game left them
  read -r m0 h0 c0 u0 <<<"$(store get $keys)"
  [ "$m0" -lt "$COST" ] && { store set "$M=1000"; m0=1000; }
  "$prog" --headless --data "$data" --profile "$profile" --seed "$k" --ads off --script "$work/run.play" \
    > "$work/out.txt" 2> "$work/err.txt" &
  pid=$!
  # A random moment within the run: its start and purchase take about two seconds, each battle
  # a quarter of one on a quiet machine.
  ms=$((500 + RANDOM % 4500))
  sleep "$((ms / 1000)).$(printf '%03d' $((ms % 1000)))"
  kill -KILL "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
  if grep -q '^line [0-9]*:' "$work/out.txt"; then
    echo "FAIL kill $k: the run went wrong before the kill: $(grep '^line' "$work/out.txt")"; fail=1; continue
  fi
  check="$(store check 2>&1)"
  if [ "$check" != "ok" ]; then echo "FAIL kill $k: the store is damaged: $check"; fail=1; break; fi
  read -r m h c u <<<"$(store get $keys)"
  last="$(grep '^ack ' "$work/out.txt" | tail -n 1)"
  if [ -z "$last" ]; then early=$((early + 1)); fi
  for kv in ${last#ack }; do
    key="${kv%%=*}"; want="${kv#*=}"; acks=$((acks + 1))
    case "$key" in $M) got=$m ;; $H) got=$h ;; $C) got=$c ;; $U) got=$u ;; esac
    # After the purchase every one of these only grows in a run, so an acknowledged value is a floor.
    if [ "$got" -lt "$want" ]; then echo "FAIL kill $k: $key is $got, acknowledged $want"; fail=1; fi
  done
  # Before any reward is paid the coins moved only with the purchase: both halves or neither.
  if [ "$h" -eq "$h0" ]; then
    whole=$((whole + 1))
    if ! { [ "$u" -eq 1 ] && [ "$m" -eq $((m0 - COST)) ]; } && ! { [ "$u" -eq 0 ] && [ "$m" -eq "$m0" ]; }; then
      echo "FAIL kill $k: half a purchase: unlocked $u, coins $m0 -> $m"; fail=1
    fi
  fi
  ls "$profile" | grep -E 'corrupt|\.tmp|\.part' && { echo "FAIL kill $k: a damaged or half-written file"; fail=1; }
  checked=$((checked + 1))
done
# The store opens in the game after the last kill, with the values the kills left.
read -r m h c u <<<"$(store get $keys)"
printf 'frames 3\nwait 10.2\nexpect screen HomeScreen\nack %s\n' "$keys" > "$work/open.play"
"$prog" --headless --data "$data" --profile "$profile" --script "$work/open.play" > "$work/open.txt" 2>&1 ||
  { echo "FAIL: the game does not start on the store after the kills: $(tail -n 3 "$work/open.txt")"; fail=1; }
grep -qx "ack $M=$m $H=$h $C=$c $U=$u" "$work/open.txt" ||
  { echo "FAIL: the game reads other values than the store holds: $(grep '^ack' "$work/open.txt")"; fail=1; }
grep -q "moved aside\|corrupt" "$profile/pastelia.log" && { echo "FAIL: a store was moved aside"; fail=1; }
echo "kills $checked of $kills, acknowledged values checked $acks (none lost: $([ $fail -eq 0 ] && echo yes || echo NO))," \
     "purchases checked whole $whole, kills before the first acknowledgement $early; battles booked $c; seed $seed"
exit $fail

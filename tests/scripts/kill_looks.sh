#!/usr/bin/env bash
# kill_looks.sh PROGRAM DATA_DIR [KILLS] [SEED]: KILLS times (100 by default) the game is started
# on one profile, buys a room piece with a key and then saves looks one after another, and is
# killed with SIGKILL: every other time at a random moment, otherwise a few milliseconds into a
# look's save. A look is acknowledged once the game has shown it in the gallery (the player's
# "saved"); the script's `ack` prints the count at that moment. After each kill: the store
# passes SQLite's integrity check; every acknowledged look is listed with its outfit record and
# its thumbnail; every look the gallery lists (1 to the stored count) has a record and a whole
# JPEG thumbnail, read by a decoder outside the game; the room piece is whole (the key paid and
# the piece placed together, or neither); a temporary file a killed write left is gone once the
# next game has started; and the game starts on the profile after the last kill and lists the
# same count.
set -uo pipefail
prog="$1"; data="$2"; kills="${3:-100}"; seed="${4:-$$}"
work="$(mktemp -d)"; profile="$work/profile"
trap 'rm -rf "$work"' EXIT
RANDOM=$seed
here="$(cd "$(dirname "$0")" && pwd)"
A=AMOUNT_SAVED_ARCHIVES_KELDA7QX; K=FURNITURE_KEYS_KELDA7QX; I=ITEMS_FURNITURE_ROOM_KELDA7QX_1
V=CHOOSED_FURNITURE_ITEM_ID_KELDA7QX_1_1
LOOKS=15  # looks a launch saves when it is not killed first
store() {  # store set KEY=N... | store check (prints one line of findings; exit 1 on a fault)
  python3 - "$profile" "$here/../soak" "$@" <<'PY'
import os, sqlite3, sys
profile, helpers, op, args = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
sys.path.insert(0, helpers)
from jpeg_check import whole_jpeg
db = sqlite3.connect(os.path.join(profile, "prefs.sqlite"), timeout=5)
if op == "set":
    with db:
        for kv in args:
            k, v = kv.split("=")
            db.execute("INSERT INTO prefs(key, value) VALUES(?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                       (k, int(v)))
    sys.exit(0)
# check ACKED_LOOKS ACKED_PIECE KEYS_BEFORE TEMPS_FILE: TEMPS_FILE holds the temporary files an
# earlier kill left (the launch since must have removed them) and gets this kill's
acked, acked_piece, keys0, temps_file = int(args[0]), int(args[1]), int(args[2]), args[3]
check = db.execute("PRAGMA integrity_check").fetchone()[0]
if check != "ok":
    print(f"the store is damaged: {check}"); sys.exit(1)
rows = dict(db.execute("SELECT key, value FROM prefs"))
count = int(rows.get("AMOUNT_SAVED_ARCHIVES_KELDA7QX", 0))
thumbs = os.path.join(profile, "Thumbnails")
problems = []
if count < acked: problems.append(f"{acked} looks acknowledged, {count} listed")
for i in range(1, max(count, acked) + 1):
    if f"ARCHIVES_FULL_ITEM_KELDA7QX_{i}" not in rows: problems.append(f"look {i} has no record")
    path = os.path.join(thumbs, f"screenshot_{i}.png")
    ok, why = whole_jpeg(open(path, "rb").read()) if os.path.exists(path) else (False, "missing")
    if not ok: problems.append(f"look {i}'s thumbnail: {why}")
keys, items, variant = (int(rows.get(k, 0)) for k in
    ("FURNITURE_KEYS_KELDA7QX", "ITEMS_FURNITURE_ROOM_KELDA7QX_1", "CHOOSED_FURNITURE_ITEM_ID_KELDA7QX_1_1"))
paid = (keys, items) == (keys0 - 1, 1) and variant > 0
unpaid = (keys, items) == (keys0, 0)
if not (paid or unpaid): problems.append(f"half a room piece: keys {keys0} -> {keys}, pieces {items}, variant {variant}")
if acked_piece and not paid: problems.append("an acknowledged room piece is gone")
names = os.listdir(thumbs) if os.path.isdir(thumbs) else []
temps = [n for n in names if ".tmp-" in n]
earlier = set(open(temps_file).read().split()) if os.path.exists(temps_file) else set()
if acked and earlier & set(temps): problems.append(f"temporary files an earlier kill left are still there: {sorted(earlier & set(temps))}")
open(temps_file, "w").write("\n".join(temps))
orphans = [n for n in names if ".tmp-" not in n and int(n[len("screenshot_"):-len(".png")]) > count]
aside = [n for n in os.listdir(profile) if "corrupt" in n]
if aside: problems.append(f"a store moved aside: {aside}")
if problems:
    print("; ".join(problems[:8])); sys.exit(1)
print(f"count {count} paid {int(paid)} temps {len(temps)} orphans {len(orphans)}")
PY
}
script() {  # script FIRST_ID: a room piece, then looks FIRST_ID onwards, each acknowledged in the gallery
  echo "frames 3"; echo "wait 10.2"; echo "expect screen HomeScreen"; echo "wait 1.5"
  echo "tap furnitureBtn"; echo "wait 2.0"; echo "tap Room 1"; echo "wait 3.0"; echo "expect screen InsideRoomScreen"
  echo "tap buyBtn"; echo "wait 1.0"; echo "tap unlockBtn"; echo "wait 1.0"; echo "tap Variant 2"; echo "wait 0.2"
  echo "tap confirmBtn"; echo "wait 1.0"; echo "expect pref-int $I 1"; echo "ack $K $I"
  echo "tap backBtn"; echo "wait 3.0"; echo "expect screen HomeScreen"
  for id in $(seq "$1" $(($1 + LOOKS - 1))); do
    echo "tap avatarBtn"; echo "wait 2.5"; echo "tap Canvas/screenTrans/GameScreen/takeashotBtn"; echo "wait 1.5"
    echo "tap Bg $((id % 2))/myBtn"; echo "wait 0.5"; echo "tap BGSelectionScreen/bottomRect/saveBtn"
    echo "ack $A saving"  # the save has started: the aimed kills count these
    echo "wait 2.5"
    echo "expect screen ArchivesScreen"; echo "expect active Archive $id"; echo "ack $A"
    echo "tap ArchivesScreen/backBtn"; echo "wait 2.5"; echo "expect screen HomeScreen"
  done
}
fail=0; checked=0; aimed=0; early=0; looks_acked=0; unacked=0; listed=0; pieces=0; temps=0; orphans=0
mkdir -p "$profile"
"$prog" --headless --data "$data" --profile "$profile" --frames 5 >/dev/null 2>&1  # a first store
store set "TUT_ID_KELDA7QX=2" "DAILYBONUS_RECEIVED_KELDA7QX_1=1" "CHECK_RATE_VIEW_KELDA7QX=1"
count=0
for k in $(seq 1 "$kills"); do
  store set "$K=1" "$I=0" "$V=0"  # the room bare again, one key to pay with
  script $((count + 1)) > "$work/run.play"
  # Every other kill at a random moment within the run (its start and the room piece take
  # about two seconds, each look a fifth of one on a quiet machine); the others aimed at a save:
  # 0 to 15 ms after the game started look N's save, the span of its snapshot, encoding,
  # thumbnail write and record.
  if [ $((k % 2)) -eq 1 ]; then
    ms=$((500 + RANDOM % 4000)); nth=0; when="after ${ms} ms"
  else
    ms=$((RANDOM % 16)); nth=$((1 + RANDOM % LOOKS)); when="${ms} ms into save $nth"; aimed=$((aimed + 1))
  fi
  python3 - "$nth" "$ms" "$work/out.txt" "$work/err.txt" "$prog" --headless --data "$data" --profile "$profile" \
    --seed "$k" --ads off --script "$work/run.play" <<'PY'
import os, signal, subprocess, sys, threading, time
nth, ms, out, err, cmd = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5:]
game = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=open(err, "wb"))
kill = lambda: game.poll() is None and game.send_signal(signal.SIGKILL)
if nth == 0:
    threading.Timer(ms / 1000, kill).start()
with open(out, "wb") as f:
    seen = 0
    for line in game.stdout:
        f.write(line); f.flush()
        if nth and line.endswith(b" saving=0\n"):
            seen += 1
            if seen == nth:
                time.sleep(ms / 1000); kill()
kill(); game.wait()
PY
  if grep -q '^line [0-9]*:' "$work/out.txt"; then
    echo "FAIL kill $k: the run went wrong before the kill: $(grep '^line' "$work/out.txt")"; fail=1; break
  fi
  acked=$(sed -n "s/^ack $A=\([0-9]*\)$/\1/p" "$work/out.txt" | tail -n 1)
  piece=$(grep -c "^ack $K=0 $I=1$" "$work/out.txt")
  [ -z "$acked" ] && acked=0
  grep -qE "^ack ($A=[0-9]+|$K=0 $I=1)\$" "$work/out.txt" || early=$((early + 1))
  if ! found="$(store check "$acked" "$piece" 1 "$work/temps")"; then
    echo "FAIL kill $k ($when, $acked looks acknowledged): $found"; fail=1; break
  fi
  read -r _ c _ p _ t _ o <<<"$found"
  [ "$acked" -gt "$count" ] && looks_acked=$((looks_acked + acked - count))
  unacked=$((unacked + c - (acked > count ? acked : count)))
  count=$c; listed=$((listed + c)); pieces=$((pieces + p)); temps=$((temps + t)); orphans=$o
  checked=$((checked + 1))
done
# The game starts on the profile after the last kill and lists what the store holds.
printf 'frames 3\nwait 10.2\nexpect screen HomeScreen\nack %s\n' "$A" > "$work/open.play"
"$prog" --headless --data "$data" --profile "$profile" --script "$work/open.play" > "$work/open.txt" 2>&1 ||
  { echo "FAIL: the game does not start on the profile after the kills: $(tail -n 3 "$work/open.txt")"; fail=1; }
grep -qx "ack $A=$count" "$work/open.txt" ||
  { echo "FAIL: the game reads another count than the store holds: $(grep '^ack' "$work/open.txt")"; fail=1; }
echo "kills $checked of $kills ($aimed aimed at a save); looks saved $count: $looks_acked acknowledged before their kill (none lost:" \
     "$([ $fail -eq 0 ] && echo yes || echo NO)), $unacked stored but killed before the gallery showed them;" \
     "listed looks checked whole $listed; room pieces paid $pieces; kills before the first acknowledgement $early;" \
     "temporary thumbnails left by a kill $temps (each gone after the next start), thumbnails past the count" \
     "$orphans; seed $seed; ${SECONDS} s"
exit $fail

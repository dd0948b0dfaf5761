#!/usr/bin/env bash
# soak_looks.sh PROGRAM DATA_DIR [LOOKS]: one run of the game saves LOOKS (1,000 by default)
# looks back to back on the virtual clock (the dress-up screen, the camera, one of the two free
# backgrounds, save, the gallery, home), each counted in the store as it lands. At the end the
# gallery is scrolled to its oldest look, and the profile is checked from outside: the count
# and the last id, a record and a whole JPEG thumbnail for every look, nothing half-written.
# Memory: the gallery keeps the decoded pictures of its last 24 looks, so the heap is compared
# from look 30 (the cache full) to the last; look 10 is printed too.
set -uo pipefail
prog="$1"; data="$2"; n="${3:-1000}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/soak_support.sh"
from=30; [ "$n" -lt 60 ] && from=10; [ "$n" -lt 20 ] && from=1
script="$work/soak.play"
{
  echo "frames 3"
  echo "set pref-int TUT_ID_KELDA7QX 2"
  echo "set pref-int CHECK_RATE_VIEW_KELDA7QX 1"  # the rating popup after the third look
  echo "wait 10.2"
  echo "expect screen HomeScreen"
  echo "wait 1.0"
  for i in $(seq 1 "$n"); do
    echo "tap avatarBtn"
    echo "wait 2.5"
    echo "expect screen GameScreen"
    echo "tap Canvas/screenTrans/GameScreen/takeashotBtn"
    echo "wait 1.5"
    echo "expect screen BGSelectionScreen"
    echo "tap Bg $((i % 2))/myBtn"
    echo "wait 0.5"
    echo "tap BGSelectionScreen/bottomRect/saveBtn"
    echo "wait 2.5"
    echo "expect screen ArchivesScreen"
    echo "expect pref-int AMOUNT_SAVED_ARCHIVES_KELDA7QX $i"
    echo "expect active Archive $i"
    { [ "$i" -eq 1 ] || [ "$i" -eq 10 ] || [ "$i" -eq "$from" ] || [ $((i % 100)) -eq 0 ] || [ "$i" -eq "$n" ]; } &&
      echo "memory look-$i"
    [ "$i" -lt "$n" ] && { echo "tap ArchivesScreen/backBtn"; echo "wait 2.5"; echo "expect screen HomeScreen"; }
  done
  # The oldest look at the far end of the gallery, with its name and picture.
  echo "drag ArchivesScreen/archivesRect 0 $((n * 300))"
  echo "wait 2.0"
  echo "expect active Archive 1"
  echo "expect text Archive 1/contentGO/nameTxt \"PLAYER 01\""
  echo "expect placeholder Archive 1/contentGO/content no"
  echo "tap ArchivesScreen/backBtn"
  echo "wait 2.5"
  echo "expect screen HomeScreen"
} > "$script"
fail=0
soak_run "$script" --seed 7 || exit 1
soak_judge "$n looks saved" "look-$from" "look-$n" || fail=1
python3 - "$work/profile" "$n" "$(dirname "$0")" <<'PY' || fail=1
import os, sqlite3, sys
profile, n = sys.argv[1], int(sys.argv[2])
sys.path.insert(0, sys.argv[3])
from jpeg_check import whole_jpeg
db = sqlite3.connect(os.path.join(profile, "prefs.sqlite"))
assert db.execute("PRAGMA integrity_check").fetchone()[0] == "ok", "the store is damaged"
rows = dict(db.execute("SELECT key, value FROM prefs"))
count = rows.get("AMOUNT_SAVED_ARCHIVES_KELDA7QX")
records = sorted(int(k.rsplit("_", 1)[1]) for k in rows if k.startswith("ARCHIVES_FULL_ITEM_KELDA7QX_"))
thumbs = os.listdir(os.path.join(profile, "Thumbnails"))
problems = []
if count != n: problems.append(f"the count is {count}, not {n}")
if records != list(range(1, n + 1)): problems.append(f"{len(records)} records, the last {records[-1:]}")
if len(thumbs) != n: problems.append(f"{len(thumbs)} thumbnails")
total = 0
for i in range(1, n + 1):
    path = os.path.join(profile, "Thumbnails", f"screenshot_{i}.png")
    data = open(path, "rb").read() if os.path.exists(path) else b""
    total += len(data)
    ok, why = whole_jpeg(data)
    if not ok:
        problems.append(f"thumbnail {i} is not a whole JPEG: {why}")
stray = [f for f in os.listdir(profile) + thumbs if f.endswith((".tmp", ".part")) or "corrupt" in f]
if stray: problems.append(f"half-written files: {stray}")
print(f"store: count {count}, records 1..{records[-1] if records else 0} ({len(records)}), "
      f"thumbnails {len(thumbs)} whole JPEGs ({total // 1024} KiB), no stray files" if not problems else
      "FAIL: " + "; ".join(problems[:10]))
sys.exit(1 if problems else 0)
PY
exit $fail

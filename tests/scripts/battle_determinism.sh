#!/usr/bin/env bash
# battle_determinism.sh PROGRAM DATA_DIR: the same seed, date and script give the same player
# record after a whole battle, twice in a row (the won battle of battle_win.play): every stored
# value, the draws' outcomes (rank, hearts, coins) among them.
set -uo pipefail
prog="$1"; data="$2"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
command -v python3 >/dev/null || { echo "skipped: python3 reads the store"; exit 77; }
for run in 1 2; do
  mkdir -p "$work/p$run"
  if ! (cd "$work" && "$prog" --headless --data "$data" --profile "$work/p$run" --seed 2 --date 2026-03-14 \
        --script "$here/battle_win.play" > "$work/run$run.out" 2>&1); then
    echo "FAIL: run $run"; tail -n 20 "$work/run$run.out"; exit 1
  fi
  python3 - "$work/p$run/prefs.sqlite" > "$work/record$run.txt" <<'PY'
import sqlite3, sys
db = sqlite3.connect(f"file:{sys.argv[1]}?mode=ro", uri=True)
for key, value in db.execute("SELECT key, value FROM prefs ORDER BY key"):
    print(f"{key}={value}")
PY
done
if ! diff "$work/record1.txt" "$work/record2.txt"; then
  echo "FAIL: two runs of the same battle left different records"; exit 1
fi
grep -q "^USER_HEART_KELDA7QX=450$" "$work/record1.txt" || { echo "FAIL: the battle was not played"; cat "$work/record1.txt"; exit 1; }
echo "ok: $(wc -l < "$work/record1.txt") stored values, the same after both runs"

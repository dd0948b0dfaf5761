# Sourced by the scripts that launch the game more than once on one profile (store_*, the restarts):
# Needs $prog, $data, $profile, $work and $fail set by the caller.

# launch NAME [WRAPPER...] -- SCRIPT-LINES...: runs the game with the lines as its play script;
# the words before "--" run it (e.g. a user switch or a file-size limit).
launch() {
  local name="$1"; shift
  local wrap=()
  while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do wrap+=("$1"); shift; done
  shift
  printf '%s\n' "$@" > "$work/$name.play"
  chmod 0644 "$work/$name.play"
  if ! (cd "$work" && timeout 240 "${wrap[@]}" "$prog" --headless --data "$data" --profile "$profile" --seed 1 \
        --script "$work/$name.play" > "$work/$name.out" 2>&1); then
    echo "FAIL: $name"; tail -n 40 "$work/$name.out"; fail=1
  else
    echo "ok: $name"
  fi
}

# check NAME CONDITION-TEXT COMMAND...: a check outside the game.
check() {
  local name="$1" what="$2"; shift 2
  if "$@"; then echo "ok: $name: $what"; else echo "FAIL: $name: $what"; fail=1; fi
}

no_aside_files() { ! ls "$profile" | grep -q 'corrupt'; }

# hold_store MODE: another process opens the store and holds it (MODE exclusive: no one else
# can read or write it; immediate: it can be read but every write waits and fails).
# release_store ends it.
hold_store() {
  mkfifo "$work/hold.in"
  cat > "$work/holder.py" <<'EOF'
import sqlite3, sys
mode, path = sys.argv[1], sys.argv[2]
con = sqlite3.connect(path, isolation_level=None)
if mode == "exclusive":
    con.execute("PRAGMA locking_mode=EXCLUSIVE")
    con.execute("BEGIN EXCLUSIVE")
    con.execute("SELECT count(*) FROM prefs").fetchall()
else:
    con.execute("BEGIN IMMEDIATE")
print("held", flush=True)
sys.stdin.read()
EOF
  python3 "$work/holder.py" "$1" "$profile/prefs.sqlite" < "$work/hold.in" > "$work/hold.out" 2>&1 &
  holder=$!
  exec 7> "$work/hold.in"
  for _ in $(seq 100); do grep -q held "$work/hold.out" 2>/dev/null && return 0; sleep 0.1; done
  echo "FAIL: the holder never took the store"; cat "$work/hold.out"; fail=1
}
release_store() {
  exec 7>&-
  wait "$holder" 2>/dev/null
  rm -f "$work/hold.in"
}

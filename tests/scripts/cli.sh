#!/usr/bin/env bash
# cli.sh PROGRAM DATA_DIR: the command line as a user meets it.
set -uo pipefail
prog="$(realpath "$1")"; data="$(realpath "$2")"; here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; else echo "ok: $1"; fi; }

"$prog" --help >"$work/help.txt" 2>&1; rc=$?
check "--help exits 0 and prints the usage" '[ $rc -eq 0 ] && grep -q -- "--headless" "$work/help.txt"'

"$prog" --no-such-flag >"$work/bad.txt" 2>&1; rc=$?
check "an unknown flag exits 2 with the usage" '[ $rc -eq 2 ] && grep -q -- "--headless" "$work/bad.txt"'

"$prog" --headless --data "$data" --profile "$work/p" --frames 30 --screenshot "$work/out.png" >"$work/run.txt" 2>&1; rc=$?
# PNG header: width and height are big-endian at bytes 16..23.
size=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]) if d[:8]==b"\x89PNG\r\n\x1a\n" else "none")' "$work/out.png" 2>/dev/null || echo none)
check "--frames 30 --screenshot writes a PNG of the window size (got $size)" '[ $rc -eq 0 ] && [ "$size" = "540x960" ]'

"$prog" --headless --data "$data" --profile "$work/p2" --window 720x1280 --frames 2 --screenshot "$work/big.png" >/dev/null 2>&1; rc=$?
size=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]))' "$work/big.png" 2>/dev/null || echo none)
check "--window sets the output size (got $size)" '[ $rc -eq 0 ] && [ "$size" = "720x1280" ]'

check "--help lists --debug" 'grep -q -- "--debug" "$work/help.txt"'

# Headless with no display, no sound server and no drivers named: SDL's own complaints
# (ALSA, XDG_RUNTIME_DIR) stay out of the output; only the program's log lines are left.
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u SDL_AUDIODRIVER -u XDG_RUNTIME_DIR \
  "$prog" --headless --data "$data" --profile "$work/p3" --frames 5 >"$work/quiet.txt" 2>&1; rc=$?
noise=$(grep -v -E '^\[(info|warn)\] ' "$work/quiet.txt" | head -n 3)
check "a headless run prints no driver noise (got: $noise)" '[ $rc -eq 0 ] && [ -z "$noise" ]'

# A play script run by hand as the README shows, without --profile: a fresh profile that is
# announced and removed at exit; the player's own profile (under HOME) is never made or
# touched; the working folder gets the script's screenshot and nothing else.
mkdir -p "$work/hand" "$work/home"
printf 'frames 2\nscreenshot shot.png\n' >"$work/mini.play"
(cd "$work/hand" && env HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" \
  "$prog" --headless --data "$data" --script "$work/mini.play" >"$work/hand.txt" 2>"$work/hand.err"); rc=$?
scratch=$(sed -n 's/.*fresh profile in \(.*\), removed at exit/\1/p' "$work/hand.err")
check "a script without --profile says it runs on a fresh profile" '[ $rc -eq 0 ] && [ -n "$scratch" ]'
check "that profile is gone after the run" '[ -n "$scratch" ] && [ ! -e "$scratch" ]'
check "the player's own profile is not made" '[ -z "$(ls -A "$work/home")" ]'
check "the working folder holds only the screenshot (got: $(ls -A "$work/hand" | tr "\n" " "))" \
  '[ "$(ls -A "$work/hand")" = "shot.png" ]'

# run-play.sh with paths relative to where it is run from; its own profile is removed too.
mkdir -p "$work/rel/bin" "$work/rel/s"
ln -s "$prog" "$work/rel/bin/pastelia"
ln -s "$data" "$work/rel/data"
cp "$work/mini.play" "$work/rel/s/mini.play"
mkdir -p "$work/tmp"
(cd "$work/rel" && TMPDIR="$work/tmp" bash "$here/run-play.sh" bin/pastelia data s/mini.play out >"$work/rel.txt" 2>&1)
rc=$?
check "run-play.sh takes relative paths" '[ $rc -eq 0 ] && [ -f "$work/rel/out/mini/shot.png" ]'
check "run-play.sh leaves no profile behind (left: $(ls -A "$work/tmp" | tr "\n" " "))" '[ -z "$(ls -A "$work/tmp")" ]'

# In a window (SDL's dummy video driver here) the size is kept in the profile for the next run,
# and a damaged record of it only brings back the default.
"$prog" --data "$data" --profile "$work/pw" --window 640x1000 --frames 3 >/dev/null 2>&1; rc=$?
check "a windowed run keeps its size in the profile (got: $(cat "$work/pw/window.txt" 2>/dev/null))" \
  '[ $rc -eq 0 ] && [ "$(cat "$work/pw/window.txt" 2>/dev/null)" = "640x1000" ]'
"$prog" --data "$data" --profile "$work/pw" --frames 2 --screenshot "$work/again.png" >/dev/null 2>&1; rc=$?
size=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]))' "$work/again.png" 2>/dev/null || echo none)
check "the next run opens at that size (got $size)" '[ $rc -eq 0 ] && [ "$size" = "640x1000" ]'
echo "not a size" >"$work/pw/window.txt"
"$prog" --data "$data" --profile "$work/pw" --frames 2 --screenshot "$work/damaged.png" >"$work/damaged.txt" 2>&1; rc=$?
size=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]))' "$work/damaged.png" 2>/dev/null || echo none)
check "a damaged size opens the default window with a log line (got $size)" \
  '[ $rc -eq 0 ] && [ "$size" != "640x1000" ] && [ "$size" != none ] && grep -q "usable size" "$work/damaged.txt"'

# F1's overlay: there with --debug; without it only in a development build.
"$prog" --data "$data" --profile "$work/pd1" --frames 2 --debug >"$work/debug.txt" 2>&1
check "--debug brings the debug overlay" 'grep -q "debug overlay: ready" "$work/debug.txt"'
"$prog" --data "$data" --profile "$work/pd2" --frames 2 >"$work/nodebug.txt" 2>&1
if "$prog" --version | grep -q "development build"; then
  check "a development build has the overlay without --debug" 'grep -q "debug overlay: ready" "$work/nodebug.txt"'
else
  check "a release build without --debug has no overlay (F1 does nothing)" '! grep -q "debug overlay" "$work/nodebug.txt"'
fi

[ $fail -eq 0 ] || { cat "$work/run.txt"; exit 1; }

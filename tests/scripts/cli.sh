#!/usr/bin/env bash
# cli.sh PROGRAM DATA_DIR: the command line as a user meets it.
set -uo pipefail
prog="$1"; data="$2"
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

[ $fail -eq 0 ] || { cat "$work/run.txt"; exit 1; }

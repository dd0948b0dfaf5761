#!/usr/bin/env bash
# check_install.sh BUILD_DIR APP_ID: `cmake --install` into a scratch prefix lays out the
# program, its data, the desktop entry, every icon size and metainfo that the validators accept,
# and the installed program finds its data by itself (no --data) and starts headless.
set -uo pipefail
build="$1"; id="$2"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; else echo "ok: $1"; fi; }
for tool in appstreamcli desktop-file-validate; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (scripts/deps/packaging.txt)"; exit 77; }
done

cmake --install "$build" --prefix "$prefix" --strip > "$prefix.log" 2>&1; rc=$?
check "cmake --install succeeds" '[ $rc -eq 0 ]' || cat "$prefix.log"
rm -f "$prefix.log"
check "bin/pastelia" '[ -x "$prefix/bin/pastelia" ]'
check "share/pastelia/data holds the catalog and the checksums" \
  '[ -f "$prefix/share/pastelia/data/checksums.txt" ] && [ -d "$prefix/share/pastelia/data/Catalog" ]'
for n in 16 24 32 48 64 128 256 512; do
  png="$prefix/share/icons/hicolor/${n}x${n}/apps/$id.png"
  size=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]))' "$png" 2>/dev/null)
  check "the ${n}x${n} icon is a ${n}x${n} PNG (got ${size:-none})" '[ "$size" = "${n}x${n}" ]'
done
check "the scalable icon" '[ -s "$prefix/share/icons/hicolor/scalable/apps/$id.svg" ]'
desktop="$prefix/share/applications/$id.desktop"
check "desktop-file-validate accepts the desktop entry" 'desktop-file-validate "$desktop"'
check "the desktop entry names the installed program and icon" \
  'grep -qx "Exec=pastelia" "$desktop" && grep -qx "Icon=$id" "$desktop"'
meta="$prefix/share/metainfo/$id.metainfo.xml"
check "appstreamcli validate accepts the metainfo" 'appstreamcli validate --no-net --pedantic "$meta" >"$prefix/as.txt" 2>&1 || { cat "$prefix/as.txt"; false; }'
check "the metainfo's release is this version" \
  'grep -q "release version=\"$("$prefix/bin/pastelia" --version | cut -d" " -f2)\"" "$meta"'
(cd / && "$prefix/bin/pastelia" --headless --profile "$prefix/profile" --frames 30 --screenshot "$prefix/shot.png" \
  > "$prefix/run.txt" 2>&1); rc=$?
check "the installed program finds its data and starts headless" \
  '[ $rc -eq 0 ] && [ -s "$prefix/shot.png" ] && ! grep -q "no packaged data folder" "$prefix/run.txt"' || cat "$prefix/run.txt"
exit $fail

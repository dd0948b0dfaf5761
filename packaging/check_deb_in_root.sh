#!/usr/bin/env bash
# check_deb_in_root.sh DEB [ROOT]: installs the package in a clean Debian 12 root and starts it
# headless there. Needs root and Debian's package archive; ROOT is made with mmdebstrap
# (minbase) when it does not exist yet. Not part of `make test`.
#   cd build/release && cpack -G DEB && sudo ../../packaging/check_deb_in_root.sh pastelia_*.deb
set -euo pipefail
deb="$(realpath "$1")"; root="${2:-$(mktemp -d)/bookworm}"
if [ ! -x "$root/bin/sh" ]; then
  command -v mmdebstrap >/dev/null || { echo "mmdebstrap is needed to make the root" >&2; exit 2; }
  mmdebstrap --variant=minbase bookworm "$root"
fi
cp "$deb" "$root/tmp/pastelia.deb"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
trap 'umount "$root/proc"' EXIT
chroot "$root" sh -ec '
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q >/dev/null
  apt-get install -y -q --no-install-recommends /tmp/pastelia.deb >/tmp/install.log 2>&1 || { tail -n 30 /tmp/install.log; exit 1; }
  echo "== installed: $(dpkg-query -W -f="\${Package} \${Version} \${Status}" pastelia)"
  cd /tmp
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy pastelia --version
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy pastelia --headless --profile /tmp/profile --frames 600 \
    --screenshot /tmp/shot.png >/tmp/run.log 2>&1 || { cat /tmp/run.log; exit 1; }
  grep -c . /tmp/run.log | sed "s/^/== log lines: /"
  grep -E "warn|error" /tmp/run.log | head -n 5 || true
  ls -la /tmp/shot.png /tmp/profile
'
cp "$root/tmp/shot.png" "$(dirname "$deb")/deb-root-shot.png"
echo "== started headless in the clean root; its last frame is $(dirname "$deb")/deb-root-shot.png"

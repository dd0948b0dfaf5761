#!/usr/bin/env bash
# Share of one core the game takes on its idle home screen in a window under Xvfb: user + system
# time from 14 s to 24 s after the start, fresh profile.
#   bench/screens/idle_cpu.sh BUILD_DIR [extra game flags...]
# Environment variables before the flags go to the game too: idle_cpu.sh build/release --renderer gpu
set -euo pipefail
build=${1:?usage: idle_cpu.sh BUILD_DIR [flags...]}
shift
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
xvfb-run -a -s "-screen 0 1280x1024x24" env SDL_AUDIODRIVER=dummy timeout 30 "$build/pastelia" \
  --data "$build/data" --profile "$profile" --seed 2 --ads nofill --window 540x960 "$@" >/dev/null 2>&1 &
sleep 14
pid=""
for p in $(pgrep -f -- "--profile $profile" || true); do
  [ "$(cat /proc/"$p"/comm 2>/dev/null)" = pastelia ] && pid=$p && break
done
[ -n "$pid" ] || { echo "idle_cpu: the game is not running" >&2; exit 1; }
hz=$(getconf CLK_TCK)
t0=$(awk '{print $14 + $15}' /proc/"$pid"/stat)
sleep 10
t1=$(awk '{print $14 + $15}' /proc/"$pid"/stat)
awk -v a="$t0" -v b="$t1" -v hz="$hz" 'BEGIN { printf "idle home in a window: %.3f of a core (target 0.10)\n", (b - a) / hz / 10 }'
wait || true

#!/usr/bin/env bash
# run-play.sh PROGRAM DATA_DIR SCRIPT OUT_DIR
# Runs one play script headless on a fresh profile. Extra program flags can be given on a line
# "# args: ..." near the top of the script, where @SCRIPTS@ stands for the scripts' folder.
# Screenshots land in OUT_DIR/<script name>/.
set -euo pipefail
prog="$1"; data="$2"; script="$3"; out="$4"
name="$(basename "$script" .play)"
profile="$(mktemp -d)"
trap 'rm -rf "$profile"' EXIT
mkdir -p "$out/$name"
args=$(sed -n 's/^# args: //p' "$script" | head -n 1)
args=${args//@SCRIPTS@/$(cd "$(dirname "$script")" && pwd)}
cd "$out/$name"
# shellcheck disable=SC2086
exec "$prog" --headless --data "$data" --profile "$profile" --seed 1 $args --script "$script"

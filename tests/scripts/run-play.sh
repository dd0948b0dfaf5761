#!/usr/bin/env bash
# run-play.sh PROGRAM DATA_DIR SCRIPT OUT_DIR
# Runs one play script headless on a fresh profile. Extra program flags can be given on a line
# "# args: ..." near the top of the script, where @SCRIPTS@ stands for the scripts' folder.
# Screenshots land in OUT_DIR/<script name>/.
# Any of the paths may be relative to where it is run from.
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: run-play.sh PROGRAM DATA_DIR SCRIPT OUT_DIR" >&2; exit 2; }
abs() { case "$1" in /*) printf '%s\n' "$1" ;; *) printf '%s\n' "$PWD/$1" ;; esac; }
prog="$1"; case "$prog" in */*) prog="$(abs "$prog")" ;; esac  # a bare name is looked up on PATH
 data="$(abs "$2")"; script="$(abs "$3")"; out="$(abs "$4")"
name="$(basename "$script" .play)"
profile="$(mktemp -d)"
trap 'rm -rf "$profile"' EXIT
mkdir -p "$out/$name"
args=$(sed -n 's/^# args: //p' "$script" | head -n 1)
args=${args//@SCRIPTS@/$(cd "$(dirname "$script")" && pwd)}
cd "$out/$name"
# Not exec: the trap must still remove the profile afterwards.
# shellcheck disable=SC2086
"$prog" --headless --data "$data" --profile "$profile" --seed 1 $args --script "$script"

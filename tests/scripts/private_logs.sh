#!/usr/bin/env bash
# private_logs.sh PROGRAM DATA_DIR: what the game logs never carries the user's home folder name
# or the credentials in a service URL, on stderr or in <profile>/pastelia.log; the log file stays
# bounded across launches.
set -uo pipefail
prog="$1"; data="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; else echo "ok: $1"; fi; }

# A home named after its user, and the default profile's place inside it (named, since a script
# run without --profile plays on a throw-away one). Nothing listens on port 9, so both service
# calls fail and log their URLs.
home="$work/home/annxq"
profile="$home/.local/share/Pastelia/Pastelia"
mkdir -p "$profile"
printf 'frames 5\nwait 3.0\n' > "$work/run.play"
run() {
  (cd "$work" && env -u XDG_DATA_HOME HOME="$home" "$prog" --headless --data "$data" --profile "$profile" --seed 1 \
     --remote-config 'http://annxq:pw123@127.0.0.1:9/config.json?token=s3cret' \
     --analytics-url 'http://annxq:pw123@127.0.0.1:9/events?key=hunter2' \
     --script "$work/run.play" >"$work/out.txt" 2>&1)
}
run; rc=$?
log="$profile/pastelia.log"
check "the run ends cleanly (rc $rc)" '[ $rc -eq 0 ]'
check "the log file is written" '[ -s "$log" ]'
check "the profile is named from the home folder" 'grep -q "profile: ~/.local/share/Pastelia/Pastelia" "$work/out.txt"'
check "the remote fetch names its endpoint without the token" \
  'grep -q "127.0.0.1:9/config.json?token=\*\*\*" "$work/out.txt" "$log"'
for secret in annxq pw123 s3cret hunter2; do
  check "stderr never shows '$secret'" '! grep -q "$secret" "$work/out.txt"'
  check "pastelia.log never shows '$secret'" '! grep -q "$secret" "$log"'
done

# A log already past its bound is set aside at the next launch: one previous file, no more.
head -c 1100000 /dev/zero | tr '\0' 'x' > "$log"
run; rc=$?
check "a launch after a large log ends cleanly (rc $rc)" '[ $rc -eq 0 ]'
check "the large log became pastelia.log.1" '[ "$(stat -c %s "$log.1")" -eq 1100000 ]'
check "the new pastelia.log is small" '[ "$(stat -c %s "$log")" -lt 1048576 ]'
check "no third log file" '[ ! -e "$log.2" ]'

[ $fail -eq 0 ] || { cat "$work/out.txt"; exit 1; }

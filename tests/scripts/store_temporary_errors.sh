#!/usr/bin/env bash
# store_temporary_errors.sh PROGRAM DATA_DIR: a store that only cannot be used right now is kept.
# A played profile (1234 coins) is started under each passing fault: a read-only profile folder,
# the store locked by another process, a full disk (file-size limit of zero), a FIFO in place
# of the store (and of the profile folder itself). Each run starts, shows the stored coins
# where the store can be read, tells the player on the home screen, leaves the store's bytes as
# they were and moves nothing aside; the next normal launch has the coins again.
set -uo pipefail
prog="$1"; data="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail=0
. "$(dirname "$0")/store_support.sh"
chmod 0755 "$work"

home=("frames 3" "wait 10.2" "expect screen HomeScreen")
told="expect text notiTxt \"Progress can't be saved right now\""

# fresh_profile: a played profile with 1234 coins, checkpointed by a clean quit.
fresh_profile() {
  profile="$work/profile-$1"
  mkdir -p "$profile"
  launch "$1-seed" -- "set pref-int PLAYER_MONEY_KELDA7QX 1234" "${home[@]}"
  cp "$profile/prefs.sqlite" "$work/$1.before"
}
same_bytes() { cmp -s "$profile/prefs.sqlite" "$work/$1.before"; }
next_launch_has_the_coins() {
  launch "$1-next" -- "${home[@]}" "expect pref-int PLAYER_MONEY_KELDA7QX 1234"
  check "$1" "the store was never moved aside" no_aside_files
}

# A read-only profile folder: the files in it can be written, nothing can be made beside them.
fresh_profile readonly
if [ "$(id -u)" = 0 ]; then
  chmod 0755 "$profile"
  chown 65534:65534 "$profile"/* "$profile"/.lock
  as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
else
  chmod a-w "$profile"
  as=()
fi
launch readonly "${as[@]}" -- "${home[@]}" "expect pref-int PLAYER_MONEY_KELDA7QX 1234" "$told"
chmod u+w "$profile"
check readonly "the store's bytes are unchanged" same_bytes readonly
next_launch_has_the_coins readonly

# A read-only profile folder that has no lock file yet: the game starts on it all the same.
fresh_profile readonly-nolock
rm -f "$profile/.lock"
if [ "$(id -u)" = 0 ]; then
  chmod 0755 "$profile"
  chown 65534:65534 "$profile"/*
  as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
else
  chmod a-w "$profile"
  as=()
fi
launch readonly-nolock "${as[@]}" -- "${home[@]}" "expect pref-int PLAYER_MONEY_KELDA7QX 1234" "$told"
chmod u+w "$profile"
check readonly-nolock "the store's bytes are unchanged" same_bytes readonly-nolock

# Another process holds the store so that it cannot even be read normally.
if command -v python3 > /dev/null; then
  fresh_profile locked
  hold_store exclusive
  launch locked -- "${home[@]}" "expect pref-int PLAYER_MONEY_KELDA7QX 1234" "$told"
  release_store
  check locked "the store's bytes are unchanged" same_bytes locked
  check locked "the lock is named in the log" grep -q "database is locked" "$work/locked.out"
  next_launch_has_the_coins locked
else
  echo "skipped: locked (no python3)"
fi

# A full disk: no file may grow (SIGXFSZ ignored, as the game does).
fresh_profile full
launch full bash -c 'trap "" XFSZ; ulimit -f 0; exec "$@"' full -- \
  "${home[@]}" "expect pref-int PLAYER_MONEY_KELDA7QX 1234" "$told"
check full "the store's bytes are unchanged" same_bytes full
next_launch_has_the_coins full

# A FIFO where the store belongs: never opened, so the start does not block on it.
fresh_profile fifo
mv "$profile/prefs.sqlite" "$work/fifo.kept"
mkfifo "$profile/prefs.sqlite"
launch fifo -- "${home[@]}" "$told"
check fifo "the FIFO is left in place" test -p "$profile/prefs.sqlite"
check fifo "the log names it" grep -q "not a regular file" "$work/fifo.out"
rm -f "$profile/prefs.sqlite"
mv "$work/fifo.kept" "$profile/prefs.sqlite"
next_launch_has_the_coins fifo

# A FIFO where the profile folder belongs: the run plays without saving rather than refusing.
profile="$work/profile-fifo-folder"
mkfifo "$profile"
launch fifo-folder -- "${home[@]}" "$told" "set pref-int PLAYER_MONEY_KELDA7QX 5" "expect pref-int PLAYER_MONEY_KELDA7QX 5"
check fifo-folder "the FIFO is left in place" test -p "$profile"
exit $fail

# Sourced by the soaks that play one long run: soak_run runs the game on a play script and
# soak_judge compares the memory the script printed at two labels. Needs $prog, $data, $work.
limit_kib=$((5 * 1024))

# soak_run SCRIPT [ARG...]: one headless run on a fresh profile ($work/profile); prints the
# script's memory lines and fails on a stopped run or a sanitizer report.
soak_run() {
  local script="$1"; shift
  local start; start=$(date +%s)
  "$prog" --headless --data "$data" --profile "$work/profile" --ads off "$@" --script "$script" \
    > "$work/out.txt" 2> "$work/err.txt"
  local rc=$?
  took=$(( $(date +%s) - start ))
  grep '^memory ' "$work/out.txt"
  if [ $rc -ne 0 ]; then
    echo "FAIL: the soak stopped (exit $rc) after $(grep -c . "$work/out.txt") lines:"
    tail -n 5 "$work/out.txt"; tail -n 30 "$work/err.txt"
    return 1
  fi
  if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$work/err.txt"; then
    echo "FAIL: a sanitizer report:"; grep -A 20 -E 'ERROR: |runtime error:' "$work/err.txt" | head -n 60
    return 1
  fi
}

# soak_judge WHAT FROM TO: the heap's growth from label FROM to label TO must stay under the
# limit. Under AddressSanitizer the heap reads 0 and the resident size swings with the
# sanitizer's quarantine of freed blocks, so there the run is judged by the reports alone.
soak_judge() {
  local what="$1" from="$2" to="$3" h0 r0 h1 r1
  read -r h0 r0 <<<"$(sed -n "s/^memory $from: heap \([0-9]*\) KiB, rss \([0-9]*\) KiB/\1 \2/p" "$work/out.txt")"
  read -r h1 r1 <<<"$(sed -n "s/^memory $to: heap \([0-9]*\) KiB, rss \([0-9]*\) KiB/\1 \2/p" "$work/out.txt")"
  if [ -z "$h0" ] || [ -z "$h1" ]; then echo "FAIL: no memory line at $from or $to"; return 1; fi
  echo "$what in ${took} s; heap at $from: ${h0} KiB, at $to: ${h1} KiB (growth $((h1 - h0)) KiB);" \
       "resident ${r0} -> ${r1} KiB (growth $((r1 - r0)) KiB); limit ${limit_kib} KiB"
  if [ "$h1" -eq 0 ]; then echo "ok: $what under the sanitizers, no report"; return 0; fi
  local grow=$((h1 - h0))
  [ "$grow" -lt "$limit_kib" ] || { echo "FAIL: memory grew by ${grow} KiB"; return 1; }
  echo "ok: $what, memory growth ${grow} KiB"
}

#!/usr/bin/env bash
# run.sh FUZZ_BIN_DIR CORPUS_DIR SECONDS [TARGET...]: runs each fuzz target for SECONDS, or until
# FUZZ_RUNS executions when that is set and comes first (SECONDS 0: executions only), growing its
# corpus, FUZZ_JOBS targets at a time (1 by default: one after another), each at nice 10 so other
# work on the machine keeps its share. Prints one line of figures per target as it ends:
# executions, seconds, executions a second, corpus files and bytes, and the result. A crash or
# sanitizer report keeps its input under CORPUS_DIR/../artifacts/<target>/ and makes the run fail.
set -uo pipefail
bin="$1"; corpus="$2"; secs="$3"; shift 3
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(catalog starter_looks background_config remote_config skeleton atlas outfit_skins outfit_code jpeg_text
                                     picture sound play_script archives)
jobs="${FUZZ_JOBS:-1}"
art="$(dirname "$corpus")/artifacts"; logs="$(dirname "$corpus")/logs"
mkdir -p "$art" "$logs"

one() {  # one TARGET: runs it and prints its figures; fails on a fault
  local t="$1" limit=() start rc took runs rate files bytes result
  mkdir -p "$corpus/$t" "$art/$t"
  # Both limits at once: libFuzzer stops at whichever it reaches first.
  [ "$secs" -gt 0 ] && limit+=(-max_total_time="$secs")
  [ -n "${FUZZ_RUNS:-}" ] && limit+=(-runs="$FUZZ_RUNS")
  start=$(date +%s)
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
    nice -n 10 "$bin/fuzz_$t" "${limit[@]}" -max_len=131072 -rss_limit_mb=2048 -timeout=25 -print_final_stats=1 \
    -artifact_prefix="$art/$t/" "$corpus/$t" > "$logs/$t.log" 2>&1
  rc=$?
  took=$(( $(date +%s) - start ))
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$logs/$t.log" | tail -n 1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$logs/$t.log" | tail -n 1)
  files=$(find "$corpus/$t" -type f | wc -l)
  bytes=$(du -sb "$corpus/$t" | cut -f1)
  result=clean
  [ $rc -ne 0 ] && result="FAULT (rc $rc, see $logs/$t.log)"
  printf '%-18s %12s %8s %10s %8s %10s  %s\n' "$t" "${runs:-?}" "$took" "${rate:-?}" "$files" "$bytes" "$result"
  return $rc
}

fail=0
printf '%-18s %12s %8s %10s %8s %10s  %s\n' target executions seconds exec/s files bytes result
running=0
for t in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || fail=1
    running=$((running - 1))
  fi
  one "$t" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || fail=1
  running=$((running - 1))
done
exit $fail

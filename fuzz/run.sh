#!/usr/bin/env bash
# run.sh FUZZ_BIN_DIR CORPUS_DIR SECONDS [TARGET...]: runs each fuzz target for SECONDS (or
# until FUZZ_RUNS executions when that is set), one after another, growing its corpus, and
# prints one line of figures per target: executions, seconds, executions a second, corpus
# files and bytes, and the result. A crash or sanitizer report keeps its input under
# CORPUS_DIR/../artifacts/<target>/ and makes the run fail.
set -uo pipefail
bin="$1"; corpus="$2"; secs="$3"; shift 3
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(catalog starter_looks background_config remote_config skeleton atlas outfit_skins outfit_code jpeg_text
                                     picture sound play_script)
art="$(dirname "$corpus")/artifacts"; logs="$(dirname "$corpus")/logs"
mkdir -p "$art" "$logs"
fail=0
printf '%-18s %12s %8s %10s %8s %10s  %s\n' target executions seconds exec/s files bytes result
for t in "${targets[@]}"; do
  mkdir -p "$corpus/$t" "$art/$t"
  limit=(-max_total_time="$secs")
  [ -n "${FUZZ_RUNS:-}" ] && limit=(-runs="$FUZZ_RUNS")
  start=$(date +%s)
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
    "$bin/fuzz_$t" "${limit[@]}" -max_len=131072 -rss_limit_mb=2048 -timeout=25 -print_final_stats=1 \
    -artifact_prefix="$art/$t/" "$corpus/$t" > "$logs/$t.log" 2>&1
  rc=$?
  took=$(( $(date +%s) - start ))
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$logs/$t.log" | tail -n 1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$logs/$t.log" | tail -n 1)
  files=$(find "$corpus/$t" -type f | wc -l)
  bytes=$(du -sb "$corpus/$t" | cut -f1)
  result=clean
  if [ $rc -ne 0 ]; then result="FAULT (rc $rc, see $logs/$t.log)"; fail=1; fi
  printf '%-18s %12s %8s %10s %8s %10s  %s\n' "$t" "${runs:-?}" "$took" "${rate:-?}" "$files" "$bytes" "$result"
done
exit $fail

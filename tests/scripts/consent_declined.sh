#!/usr/bin/env bash
# consent_declined.sh PROGRAM DATA_DIR: in a region that asks, a "no" keeps attribution events
# out of the record and nothing reaches the analytics server; a "yes" keeps them.
set -uo pipefail
prog="$1"; data="$2"
work="$(mktemp -d)"
recv=""
trap '[ -n "$recv" ] && kill "$recv" 2>/dev/null; rm -rf "$work"' EXIT
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; else echo "ok: $1"; fi; }

# A collector on a free port that appends every batch it gets to received.ndjson.
cat >"$work/recv.py" <<'PY'
import http.server, sys
class H(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        body = self.rfile.read(int(self.headers.get('Content-Length', 0)))
        with open(sys.argv[1], 'ab') as f: f.write(body)
        self.send_response(200); self.send_header('Content-Length', '0'); self.end_headers()
    def log_message(self, *a): pass
s = http.server.HTTPServer(('127.0.0.1', 0), H)
print(s.server_port, flush=True)
s.serve_forever()
PY
python3 "$work/recv.py" "$work/received.ndjson" >"$work/port.txt" &
recv=$!
for _ in $(seq 1 100); do [ -s "$work/port.txt" ] && break; sleep 0.1; done
port="$(cat "$work/port.txt")"

answer() {  # answer NAME BUTTON DECISION
  printf '%s\n' 'frames 3' 'wait 1.0' 'expect active consentPop' "tap consentPop/content/$2" 'frames 2' \
    "expect pref-int consent_decision $3" 'wait 8.0' 'expect screen HomeScreen' 'wait 60.0' >"$work/$1.play"
  mkdir -p "$work/$1"
  "$prog" --headless --data "$data" --profile "$work/$1" --seed 1 --consent-region eea \
    --analytics-url "http://127.0.0.1:$port/events" --script "$work/$1.play" >"$work/$1.txt" 2>&1
}

answer declined declineBtn 0; rc=$?
check "a declined run plays on (rc $rc)" '[ $rc -eq 0 ]'
check "it keeps analytics events locally" '[ -s "$work/declined/analytics.jsonl" ]'
check "it keeps no attribution event" '! grep -q "\"channel\":\"attribution\"" "$work/declined/analytics.jsonl"'
check "the log says nothing is sent" 'grep -q "analytics: consent declined; nothing is sent" "$work/declined.txt"'
check "the server got nothing" '[ ! -s "$work/received.ndjson" ]'
check "the mediation service hears the no" 'grep -q "Mediation consent: declined" "$work/declined.txt"'

answer accepted acceptBtn 1; rc=$?
check "an accepted run plays on (rc $rc)" '[ $rc -eq 0 ]'
check "it keeps attribution events" 'grep -q "\"channel\":\"attribution\"" "$work/accepted/analytics.jsonl"'
check "the mediation service hears the yes" 'grep -q "Mediation consent: granted" "$work/accepted.txt"'

[ $fail -eq 0 ] || { cat "$work/declined.txt"; exit 1; }

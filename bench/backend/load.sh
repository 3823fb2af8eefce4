#!/usr/bin/env bash
# Load on the standalone backend with wrk (Debian's `wrk`, installed by scripts/deps): 64
# keep-alive clients on loopback, database on disk, for a new-player login, a returning login
# and a balance-changing call, then the same with 256 clients. Prints a table of requests/s,
# p50, p99, the longest wait for any answer and the errors (socket errors and time-outs /
# non-2xx), then one of the wait of a client that connects while 64 or 256 others load the
# server (first_answer.py). Each row is run RUNS times and shows each column's median.
#
#   bench/backend/load.sh [BACKEND] [SECONDS] [RUNS]
#     BACKEND  keepfall-backend to run (default build/release/app/keepfall-backend/keepfall-backend)
#     SECONDS  per run (default 6)
#     RUNS     runs per row (default 3)
#   KFB_CONFIG=none  start BACKEND without --config (a build that has no such flag and its
#                    rate limits lifted in code); otherwise the limits are lifted by a config file.
#   KFB_ARGS="..."   more flags for BACKEND, e.g. "--threads 64" or "--full-sync".
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
backend=${1:-$root/build/release/app/keepfall-backend/keepfall-backend}
seconds=${2:-6}
runs=${3:-3}
command -v wrk >/dev/null || { echo "load: needs wrk (scripts/deps installs it)" >&2; exit 1; }
[[ -x "$backend" ]] || { echo "load: no backend at $backend (build the Release build first)" >&2; exit 1; }

work=$(mktemp -d "$root/build/load.XXXXXX")  # on disk, beside the build
pid=
cleanup() { [[ -n "$pid" ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

cat >"$work/config.json" <<'JSON'
{"limits": {"clientRequestsPerSecond": 0, "playerRequestsPerSecond": 0, "maxConnectionsPerAddress": 0},
 "economy": {"addPointMaxPerDay": 2000000000}}
JSON
args=(--port 0 --db "$work/load.db")
[[ "${KFB_CONFIG:-}" == none ]] || args=(--config "$work/config.json" "${args[@]}")
read -r -a extra <<<"${KFB_ARGS:-}"
args+=("${extra[@]}")
"$backend" "${args[@]}" >"$work/log" 2>&1 &
pid=$!
port=
for _ in $(seq 100); do
  port=$(grep -so 'listening on http://127.0.0.1:[0-9]*' "$work/log" | grep -o '[0-9]*$' || true)
  [[ -n "$port" ]] && break
  sleep 0.1
done
[[ -n "$port" ]] || { echo "load: the backend did not start:" >&2; cat "$work/log" >&2; exit 1; }
url=http://127.0.0.1:$port

export KFB_BENCH_DIR=$here
median() { sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
# Runs one row RUNS times; prints each column's median.
row() {  # label clients script args...
  local label=$1 clients=$2 script=$3
  shift 3
  local threads=$((clients < 8 ? clients : 8)) lines=
  for _ in $(seq "$runs"); do
    lines+=$(wrk -t"$threads" -c"$clients" -d"${seconds}s" --timeout 10s -s "$here/$script" "$url" -- "$@" | grep '^RESULT')$'\n'
  done
  local cols=()
  for col in 2 3 4 5 6 7; do cols+=("$(awk -v c="$col" 'NF {print $c}' <<<"$lines" | median)"); done
  printf '| %-15s | %7s | %10s | %6s | %6s | %6s | %s / %s |\n' "$label" "$clients" "${cols[@]}"
}
# A new client's first answer while CLIENTS others send addPoint: RUNS times, medians.
first() {  # clients
  local clients=$1 lines=
  for _ in $(seq "$runs"); do
    python3 "$here/first_answer.py" "$port" "$seconds" 4 >"$work/first" &
    wrk -t8 -c"$clients" -d"${seconds}s" --timeout 10s -s "$here/balance.lua" "$url" -- 16 >/dev/null
    wait $!
    lines+=$(grep '^FIRST' "$work/first")$'\n'
  done
  local cols=()
  for col in 2 3 4 5 6; do cols+=("$(awk -v c="$col" 'NF {print $c}' <<<"$lines" | median)"); done
  printf '| %7s | %11s | %6s | %6s | %6s | %s |\n' "$clients" "${cols[@]}"
}

echo "backend: $backend; $runs run(s) of ${seconds} s a row, medians; $(nproc) cores; load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
wrk -t1 -c8 -d5s -s "$here/login.lua" "$url" -- seed 2000 >/dev/null
echo
echo '| workload        | clients | requests/s | p50 ms | p99 ms | max ms | errors (socket / non-2xx) |'
echo '|---|---|---|---|---|---|---|'
for clients in 64 256; do
  row "new login" "$clients" login.lua new
  row "returning login" "$clients" login.lua returning 2000
  row "addPoint" "$clients" balance.lua 16
done
echo
echo "A new client's first answer (connect, sign in a new player) while others send addPoint:"
echo
echo '| clients | new clients | p50 ms | p99 ms | max ms | failures |'
echo '|---|---|---|---|---|---|'
first 64
first 256
echo
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

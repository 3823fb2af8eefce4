#!/usr/bin/env bash
# Load on the standalone backend with wrk (Debian package `wrk`; not run by CI, so not in
# scripts/deps): 64 keep-alive clients on loopback, database on disk, for a new-player login,
# a returning login and a balance-changing call, then the same with 256 clients. Prints one
# table: requests/s, p50, p99 and the longest wait for any answer (which bounds every
# client's wait for its first one), and the errors (socket errors and time-outs / non-2xx).
#
#   bench/backend/load.sh [BACKEND] [SECONDS]
#     BACKEND  keepfall-backend to run (default build/release/app/keepfall-backend/keepfall-backend)
#     SECONDS  per run (default 6)
#   KFB_CONFIG=none  start BACKEND without --config (a build that has no such flag and its
#                    rate limits lifted in code); otherwise the limits are lifted by a config file.
#   KFB_ARGS="..."   more flags for BACKEND, e.g. "--threads 64" or "--full-sync".
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
backend=${1:-$root/build/release/app/keepfall-backend/keepfall-backend}
seconds=${2:-6}
command -v wrk >/dev/null || { echo "load: needs wrk (apt-get install wrk)" >&2; exit 1; }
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
run() {  # label clients script args...
  local label=$1 clients=$2 script=$3
  shift 3
  local threads=$((clients < 8 ? clients : 8))
  local line
  line=$(wrk -t"$threads" -c"$clients" -d"${seconds}s" --timeout 10s -s "$here/$script" "$url" -- "$@" | grep '^RESULT')
  read -r _ rps p50 p99 max sock status <<<"$line"
  printf '| %-16s | %7s | %9s | %8s | %8s | %8s | %s / %s |\n' "$label" "$clients" "$rps" "$p50" "$p99" "$max" "$sock" "$status"
}

echo "backend: $backend; load average before: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores"
wrk -t1 -c8 -d5s -s "$here/login.lua" "$url" -- seed 2000 >/dev/null
echo '| workload         | clients | requests/s | p50 ms | p99 ms | max ms | errors (socket / non-2xx) |'
echo '|---|---|---|---|---|---|---|'
for clients in 64 256; do
  run "new login" "$clients" login.lua new
  run "returning login" "$clients" login.lua returning 2000
  run "addPoint" "$clients" balance.lua 16
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

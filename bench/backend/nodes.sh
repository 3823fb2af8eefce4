#!/usr/bin/env bash
# Load on NODES standalone backends sharing one throwaway PostgreSQL server (scripts/pg, with
# fsync on), as nodes behind a load balancer share one: each workload's clients are split
# evenly over the nodes, one wrk per node, all at once; each keep-alive client stays on its
# node, as a balancer that keeps connections does. Workloads: new-player login, returning
# login (2,000 players seeded first), addPoint (one point, a ledger row) and a leaderboard
# read, with 64 and then 256 clients. A row's requests/s is the nodes' sum, p50 the median of
# theirs, p99 and max the worst node's, errors the sum; each row is run RUNS times and shows
# each column's median.
#
#   bench/backend/nodes.sh [BACKEND] [NODES] [SECONDS] [RUNS]
#     BACKEND  keepfall-backend to run (default build/release/app/keepfall-backend/keepfall-backend)
#     NODES    nodes on the one database (default 3)
#     SECONDS  per run (default 6), RUNS runs per row (default 3)
#   KFB_PG_URL=postgresql://...  use that database instead of a throwaway server
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
if [[ -z "${KFB_PG_URL:-}" ]]; then
  exec "$root/scripts/pg" "$0" "$@"
fi
backend=${1:-$root/build/release/app/keepfall-backend/keepfall-backend}
nodes=${2:-3}
seconds=${3:-6}
runs=${4:-3}
command -v wrk >/dev/null || { echo "nodes: needs wrk (scripts/deps installs it)" >&2; exit 1; }
[[ -x "$backend" ]] || { echo "nodes: no backend at $backend (build the Release build first)" >&2; exit 1; }

work=$(mktemp -d "$root/build/nodes.XXXXXX")
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cat >"$work/config.json" <<'JSON'
{"limits": {"clientRequestsPerSecond": 0, "playerRequestsPerSecond": 0, "maxConnectionsPerAddress": 0},
 "economy": {"addPointMaxPerDay": 2000000000}}
JSON
urls=()
for n in $(seq "$nodes"); do
  "$backend" --config "$work/config.json" --port 0 --db "$KFB_PG_URL" >"$work/log$n" 2>&1 &
  pids+=($!)
  port=
  for _ in $(seq 100); do
    port=$(grep -so 'listening on http://127.0.0.1:[0-9]*' "$work/log$n" | grep -o '[0-9]*$' || true)
    [[ -n "$port" ]] && break
    sleep 0.1
  done
  [[ -n "$port" ]] || { echo "nodes: node $n did not start:" >&2; cat "$work/log$n" >&2; exit 1; }
  urls+=("http://127.0.0.1:$port")
done

export KFB_BENCH_DIR=$here
median() { sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
# One run of a workload on every node at once; prints "rps p50 p99 max socket non2xx".
once() {  # clients script args...
  local clients=$1 script=$2
  shift 2
  local per=$((clients / nodes)) i=0 loads=()
  local threads=$((per < 8 ? per : 8))
  for url in "${urls[@]}"; do
    i=$((i + 1))
    wrk -t"$threads" -c"$per" -d"${seconds}s" --timeout 10s -s "$here/$script" "$url" -- "$@" | grep '^RESULT' >"$work/r$i" &
    loads+=($!)
  done
  wait "${loads[@]}"
  local p50
  p50=$(awk '{print $3}' "$work"/r* | median)
  cat "$work"/r* | awk -v p50="$p50" '{rps += $2; if ($4 > p99) p99 = $4; if ($5 > mx) mx = $5; se += $6; st += $7}
    END {printf "%.0f %s %.2f %.2f %d %d\n", rps, p50, p99, mx, se, st}'
  rm -f "$work"/r*
}
row() {  # label clients script args...
  local label=$1 clients=$2
  shift 2
  local lines=
  for _ in $(seq "$runs"); do lines+=$(once "$clients" "$@")$'\n'; done
  local cols=()
  for col in 1 2 3 4 5 6; do cols+=("$(awk -v c="$col" 'NF {print $c}' <<<"$lines" | median)"); done
  printf '| %-15s | %7s | %10s | %6s | %6s | %6s | %s / %s |\n' "$label" "$clients" "${cols[@]}"
}

echo "backend: $backend; $nodes node(s) on one PostgreSQL; $runs run(s) of ${seconds} s a row, medians; $(nproc) cores; load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
# The returning players, seeded until the last of them (ret-0, reached after the others) is
# there: on a busy machine one 5 s run does not reach them all.
for _ in 1 2 3 4 5 6; do
  wrk -t4 -c32 -d5s -s "$here/login.lua" "${urls[0]}" -- seed 2000 >/dev/null
  python3 -c 'import sys, urllib.request as u; u.urlopen(sys.argv[1] + "/Client/LoginWithCustomID", b"{\"TitleId\":\"KEEPF\",\"CustomId\":\"ret-0\"}")' \
    "${urls[0]}" 2>/dev/null && break
done
echo
echo '| workload        | clients | requests/s | p50 ms | p99 ms | max ms | errors (socket / non-2xx) |'
echo '|---|---|---|---|---|---|---|'
for clients in 64 256; do
  row "new login" "$clients" login.lua new
  row "returning login" "$clients" login.lua returning 2000
  row "addPoint" "$clients" balance.lua 16
  row "leaderboard" "$clients" leaderboard.lua 16
done
echo
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

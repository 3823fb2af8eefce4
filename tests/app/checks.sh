# Sourced by the binary's check scripts: `script GAME CONTENT`, a scratch folder in $work removed at
# exit, `fail MESSAGE` to count a failed check, and `finish NAME` to end with the verdict.
set -uo pipefail
game=$1
content=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
finish() {
  [[ $failures -eq 0 ]] && echo "$1 checks passed"
  exit $((failures > 0))
}

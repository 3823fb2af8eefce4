#!/usr/bin/env bash
# Runs the game binary the way players and CI do and checks what it answers.
source "$(dirname "$0")/checks.sh"

# Options: unknown ones and bad values are refused with the usage and exit code 2.
for args in "--bogus" "--frames" "--frames -3" "--seed x" "--fixed-dt 0" "--window 540" "--window 0x960" "--window 540x"; do
  # shellcheck disable=SC2086
  "$game" $args >"$work/out" 2>&1
  rc=$?
  [[ $rc -eq 2 ]] || fail "'$args' exited $rc, expected 2"
  grep -q "usage: keepfall" "$work/out" || fail "'$args' printed no usage"
done

# A headless run has no pixels: a screenshot is refused with a reason, not written black.
"$game" --headless --screenshot "$work/shot.png" --data-dir "$work/data-shot" >"$work/out" 2>&1
rc=$?
[[ $rc -eq 2 ]] || fail "headless --screenshot exited $rc, expected 2"
grep -q "needs a window" "$work/out" || fail "headless --screenshot gave no reason: $(cat "$work/out")"
[[ ! -e "$work/shot.png" ]] || fail "headless --screenshot wrote a file"

# The default start (loading, home with its sign-in, a play scene) says nothing at the default
# level when offline was asked for; --verbose tells what the game does.
"$game" --headless --offline --autoplay --seconds 10 --seed 3 --content "$content" --data-dir "$work/data-quiet" \
  >/dev/null 2>"$work/quiet" || fail "default start failed: $(tail -3 "$work/quiet")"
[[ ! -s "$work/quiet" ]] || fail "a quiet offline run logged: $(head -5 "$work/quiet")"
"$game" --headless --offline --seconds 1.5 --seed 3 --verbose --content "$content" --data-dir "$work/data-verbose" \
  >/dev/null 2>"$work/verbose" || fail "verbose start failed: $(tail -3 "$work/verbose")"
grep -q '^\[info\] ' "$work/verbose" || fail "--verbose logged no info line"
grep -q '^\[error\]' "$work/verbose" && fail "an offline start logged an error: $(grep '^\[error\]' "$work/verbose")"

# The shipped content is clean; a broken copy fails with one line naming file and path.
"$game" --check-content --content "$content" >"$work/out" 2>&1 || fail "shipped content does not pass: $(cat "$work/out")"
cp -r "$content" "$work/content"
python3 - "$work/content/setup.json" <<'PY'
import json, sys
p = sys.argv[1]
d = json.load(open(p))
d["_globalDrag"] = "fast"
json.dump(d, open(p, "w"))
PY
"$game" --check-content --content "$work/content" >"$work/out" 2>&1
rc=$?
[[ $rc -eq 1 ]] || fail "broken content exited $rc, expected 1"
grep -q 'setup.json: /_globalDrag: expected a number, got the string "fast"' "$work/out" || fail "no clear error line: $(cat "$work/out")"
"$game" --headless --frames 5 --content "$work/content" --data-dir "$work/data-broken" >"$work/out" 2>&1
rc=$?
[[ $rc -eq 1 ]] || fail "start-up with broken content exited $rc, expected 1"

# A broken hero file is only read on entering the dungeon, yet a start from the first scene
# refuses it at once: exit 1 with the file named (the clean start above exits 0).
for broken in 's/"_health": 140/"_health": -50/' 's/"_health": 140,/"_health": 140/'; do
  rm -rf "$work/hero"
  cp -r "$content" "$work/hero"
  sed -i "$broken" "$work/hero/characters/warden.json"
  cmp -s "$content/characters/warden.json" "$work/hero/characters/warden.json" && fail "'$broken' changed nothing"
  "$game" --headless --offline --frames 5 --content "$work/hero" --data-dir "$work/data-hero" >"$work/out" 2>&1
  rc=$?
  [[ $rc -eq 1 ]] || fail "start-up with '$broken' exited $rc, expected 1"
  grep -q '^\[error\] characters/warden.json: ' "$work/out" || fail "start-up with '$broken' named no file: $(cat "$work/out")"
done

# The layout dump prints one JSON document, the same for the same seed.
"$game" --dump-layout --seed 7 --level 5 --content "$content" >"$work/layout1" 2>/dev/null || fail "--dump-layout failed"
"$game" --dump-layout --seed 7 --level 5 --content "$content" >"$work/layout2" 2>/dev/null
python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); assert d["result"] == "generated" and d["nodes"], d' "$work/layout1" ||
  fail "--dump-layout printed no generated layout"
cmp -s "$work/layout1" "$work/layout2" || fail "--dump-layout differs between two runs of one seed"

# Determinism: two seeded headless runs of every scene end in the same world. Offline, since
# replies of a real backend arrive in real time.
scenes=$(python3 -c 'import json,sys; print(" ".join(json.load(open(sys.argv[1]))["scenes"]))' "$content/scenes/index.json")
for scene in $scenes; do
  for run in 1 2; do
    rm -rf "$work/data"
    "$game" --headless --offline --frames 600 --seed 1 --scene "$scene" --state-hash --content "$content" --data-dir "$work/data" \
      >"$work/hash$run" 2>"$work/log$run" || fail "scene $scene run $run failed: $(tail -3 "$work/log$run")"
  done
  grep -q '^state-hash: ' "$work/hash1" || fail "scene $scene printed no state hash"
  cmp -s "$work/hash1" "$work/hash2" || fail "scene $scene is not deterministic: $(cat "$work/hash1") vs $(cat "$work/hash2")"
done

finish program

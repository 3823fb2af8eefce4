#!/usr/bin/env bash
# The autoplay bot plays a few hundred frames headless and reports what it did in one line.
source "$(dirname "$0")/checks.sh"
n='([0-9]+)'
f='([0-9]+\.[0-9])'
pattern="^autoplay: deepest level $n, rooms visited $n, kills $n, deaths $n, damage taken $f, damage dealt $f, gold earned $n, gold spent $n, chests $n, props touched $n, keys $n, traps $n, armour $n, boons $n, upgrades $n, skills $n, longest still $f, frames $n, seconds per level \\[([^]]*)\\]$"

play() {  # scene seed frames out
  rm -rf "$work/data"
  "$game" --headless --offline --autoplay --scene "$1" --seed "$2" --frames "$3" --content "$content" \
    --data-dir "$work/data" >"$4" 2>"$4.err"
}

# The dungeon: the bot clears the starting room, leaves it for others and ends cleanly with its
# summary.
play game 3 1500 "$work/a"
rc=$?
[[ $rc -eq 0 ]] || fail "autoplay run exited $rc: $(tail -5 "$work/a.err")"
lines=$(grep -cE "$pattern" "$work/a")
[[ $lines -eq 1 ]] || fail "expected one summary line, got $lines: $(cat "$work/a")"
if [[ $(grep -E "$pattern" "$work/a") =~ $pattern ]]; then
  deepest=${BASH_REMATCH[1]}
  rooms=${BASH_REMATCH[2]}
  frames=${BASH_REMATCH[18]}
  [[ $deepest -ge 1 ]] || fail "the dungeon run reached no level (deepest $deepest)"
  [[ $rooms -ge 2 ]] || fail "the bot stayed in the starting room (rooms visited $rooms)"
  [[ $frames -eq 1500 ]] || fail "the summary counts $frames frames, the run had 1500"
fi
grep -q "ERROR: AddressSanitizer\|runtime error" "$work/a.err" && fail "sanitizer report: $(grep -m3 'ERROR\|runtime error' "$work/a.err")"

# One seed, one game: the bot's choices are reproducible.
play game 3 1500 "$work/b"
cmp -s "$work/a" "$work/b" || fail "two runs of one seed differ: $(cat "$work/a") / $(cat "$work/b")"

# In every scene, with a hero or without one (menus, previews), the bot ends cleanly.
scenes=$(python3 -c 'import json,sys; print(" ".join(json.load(open(sys.argv[1]))["scenes"]))' "$content/scenes/index.json")
for scene in $scenes; do
  play "$scene" 1 120 "$work/s"
  rc=$?
  [[ $rc -eq 0 ]] || fail "autoplay in scene $scene exited $rc: $(tail -3 "$work/s.err")"
  grep -qE "$pattern" "$work/s" || fail "no summary in scene $scene"
done

# Without the option there is no bot and no summary.
rm -rf "$work/data"
"$game" --headless --offline --scene game --seed 3 --frames 60 --content "$content" --data-dir "$work/data" >"$work/c" 2>/dev/null
grep -qE '^autoplay:' "$work/c" && fail "a summary without --autoplay"

# A walled-off floor with four enemies and the hero: the bot finds them, fights and kills.
cp -r "$content" "$work/content"
python3 - "$work/content" <<'PY'
import json, sys
root = sys.argv[1]
game = json.load(open(f"{root}/scenes/game.json"))
keep = {"SaveManager", "AudioManager", "GameManager", "Main Camera", "Sun", "Decals", "Hero"}
objects = [o for o in game["objects"] if o.get("name") in keep or o.get("template", "").startswith("templates/ui/touch")]
objects.append({"name": "Floor", "layer": 8, "position": [0, -0.25, 0], "scale": [30, 0.5, 30],
                "components": [{"type": "BoxCollider"}]})
for i, (kind, at) in enumerate([("skeleton", [4, 0, 4]), ("skeleton", [-4, 0, 5]), ("goblin", [0, 0, 8]),
                                ("hound", [6, 0, -3])]):
    objects.append({"template": f"templates/enemies/{kind}.json", "name": f"Enemy {i}", "position": at})
json.dump({"objects": objects}, open(f"{root}/scenes/autoplay_arena.json", "w"))
index = json.load(open(f"{root}/scenes/index.json"))
index["scenes"].append("autoplay_arena")
json.dump(index, open(f"{root}/scenes/index.json", "w"))
PY
rm -rf "$work/data"
"$game" --headless --offline --autoplay-report "$work/k.json" --scene autoplay_arena --seed 2 --frames 1500 --content "$work/content" \
  --data-dir "$work/data" >"$work/k" 2>"$work/k.err"
rc=$?
[[ $rc -eq 0 ]] || fail "arena autoplay exited $rc: $(tail -5 "$work/k.err")"
if [[ $(grep -E "$pattern" "$work/k") =~ $pattern ]]; then
  [[ ${BASH_REMATCH[3]} -ge 1 ]] || fail "the bot killed nobody in the arena: $(cat "$work/k")"
  [[ ${BASH_REMATCH[6]} != 0.0 ]] || fail "the bot killed but dealt no damage: $(cat "$work/k")"
else
  fail "no summary from the arena run: $(cat "$work/k")"
fi
# The report file says what the line says, level by level.
python3 - "$work/k.json" "$(grep -E "$pattern" "$work/k")" <<'PY' || fail "the arena report does not match its summary"
import json, re, sys
report = json.load(open(sys.argv[1]))
line = sys.argv[2]
number = lambda name: float(re.search(name + r" ([0-9.]+)", line).group(1))
levels = report["levels"]
assert report["kills"] == number("kills") == sum(l["kills"] for l in levels), "kills"
assert report["deaths"] == number("deaths") == sum(l["deaths"] for l in levels), "deaths"
assert abs(sum(l["damageDealt"] for l in levels) - number("damage dealt")) < 0.1, "damage dealt"
assert report["frames"] == 1500, "frames"
assert sum(l["seconds"] for l in levels) > 20, "seconds played"
PY

# A short bot game in each played scene: it never stands still five seconds outside menus, and
# does what the scene is for (props: touches them; horde: fights).
scene_check() {  # scene frames python-condition description
  rm -rf "$work/data"
  "$game" --headless --offline --autoplay-report "$work/$1.json" --scene "$1" --seed 5 --frames "$2" \
    --content "$content" --data-dir "$work/data" >"$work/$1" 2>"$work/$1.err"
  local rc=$?
  [[ $rc -eq 0 ]] || { fail "$1 autoplay exited $rc: $(tail -5 "$work/$1.err")"; return; }
  grep -qE "$pattern" "$work/$1" || fail "no summary from the $1 run: $(cat "$work/$1")"
  python3 -c "import json, sys; r = json.load(open(sys.argv[1])); sys.exit(0 if r['longestStill'] <= 5 and ($3) else 1)" \
    "$work/$1.json" || fail "$1: $4: $(cat "$work/$1")"
}
scene_check tutorial 1200 "True" "the bot stood still"

# A player with gold for every step buys them at home on the upgrades screen, then plays.
cp -r "$content" "$work/rich"
python3 - "$work/rich/setup.json" <<'PY'
import json, sys
setup = json.load(open(sys.argv[1]))
setup["_playerStartingGold"] = 100000
json.dump(setup, open(sys.argv[1], "w"))
PY
steps=$(python3 -c 'import json,sys; print(sum(len(u["_steps"]) for u in json.load(open(sys.argv[1]))["_upgrades"]))' "$content/database.json")
rm -rf "$work/data"
"$game" --headless --offline --autoplay-report "$work/u.json" --seed 1 --frames 600 --content "$work/rich" \
  --data-dir "$work/data" >"$work/u" 2>"$work/u.err"
python3 -c "import json, sys; r = json.load(open(sys.argv[1])); sys.exit(0 if r['upgrades'] == int(sys.argv[2]) and r['deepestLevel'] >= 1 else 1)" \
  "$work/u.json" "$steps" || fail "the bot did not buy all $steps upgrade steps and play on: $(cat "$work/u")"
scene_check props 1200 "r['propsTouched'] >= 10 and r['chests'] >= 3" "the bot stood still or left props untouched"
if grep -q '"horde"' "$content/scenes/index.json"; then
  scene_check horde 1200 "r['kills'] >= 1" "the bot stood still or killed nobody"
fi

finish autoplay

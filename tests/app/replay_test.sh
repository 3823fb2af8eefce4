#!/usr/bin/env bash
# Replays through the game binary: recorded runs play back to the same end; damaged, oversized,
# edited and foreign files are refused with a clear line and exit 1, never a crash.
source "$(dirname "$0")/checks.sh"

# replay FILE [options...]: the replay's one line in $work/out, its exit code in $rc.
replay() {
  rm -rf "$work/replay-data"
  "$game" --headless --replay "$1" --content "${content_dir:-$content}" --data-dir "$work/replay-data" "${@:2}" \
    >"$work/out" 2>"$work/err"
  rc=$?
  grep -q "ERROR: AddressSanitizer\|runtime error" "$work/err" && fail "sanitizer report replaying $1: $(grep -m3 'ERROR\|runtime error' "$work/err")"
}

# Python over a replay's body: unpack, let `edit` change the bytes, pack with a fresh checksum.
repack() {  # in out python-expression-over-body
  python3 - "$1" "$2" "$3" <<'PY'
import re, struct, sys, zlib
src, dst, expr = sys.argv[1:]
data = open(src, "rb").read()
body = bytearray(zlib.decompress(data[18:]))
body = bytes(eval(expr, {"body": body, "re": re}))
packed = zlib.compress(body)
open(dst, "wb").write(data[:6] + struct.pack("<III", len(packed), len(body), zlib.crc32(body)) + packed)
PY
}

# Round trip: each kind of scene, the bot playing; the replay ends in the recorded state.
for scene in game horde tutorial; do
  rm -rf "$work/data"
  "$game" --headless --offline --autoplay --scene "$scene" --seconds 8 --seed 11 --state-hash --record "$work/$scene.kfr" \
    --content "$content" --data-dir "$work/data" >"$work/rec" 2>"$work/rec.err" || fail "recording $scene failed: $(tail -3 "$work/rec.err")"
  recorded=$(sed -n 's/^state-hash: //p' "$work/rec")
  replay "$work/$scene.kfr"
  [[ $rc -eq 0 ]] || fail "replay of $scene exited $rc: $(cat "$work/out")"
  grep -q "^replay: verified, 480 frames, state-hash $recorded, score 0$" "$work/out" ||
    fail "replay of $scene does not end where the run did ($recorded): $(cat "$work/out")"
done

# From the first scene with the online layer on (the in-process backend): the answers are in the
# file, the login's session ticket blanked, and the replay needs no backend.
rm -rf "$work/data"
"$game" --headless --autoplay --seconds 8 --seed 12 --record "$work/online.kfr" --content "$content" --data-dir "$work/data" \
  >/dev/null 2>"$work/rec.err" || fail "the online recording failed: $(tail -3 "$work/rec.err")"
python3 -c 'import sys, zlib; b = zlib.decompress(open(sys.argv[1], "rb").read()[18:]); sys.exit(0 if b"\"SessionTicket\":\"redacted\"" in b else 1)' \
  "$work/online.kfr" || fail "the online recording holds no login answer with its ticket blanked"
replay "$work/online.kfr"
[[ $rc -eq 0 ]] || fail "replay of the online run exited $rc: $(cat "$work/out")"
grep -q "Backend listening" "$work/err" && fail "the replay started a backend"

# A returning player: the run starts from the save the data directory held.
"$game" --headless --offline --autoplay --seconds 8 --seed 13 --record "$work/again.kfr" --content "$content" --data-dir "$work/data" \
  >/dev/null 2>&1 || fail "the second recording failed"
replay "$work/again.kfr"
[[ $rc -eq 0 ]] || fail "replay from a save exited $rc: $(cat "$work/out")"

# Refused before playing, each with its reason.
good="$work/game.kfr"
head -c -10 "$good" >"$work/truncated.kfr"
python3 -c 'import sys; b = bytearray(open(sys.argv[1], "rb").read()); b[len(b) // 2] ^= 4; open(sys.argv[2], "wb").write(b)' \
  "$good" "$work/flipped.kfr"
head -c 3000000 /dev/urandom >"$work/huge.kfr"
echo "not a replay" >"$work/text.kfr"
repack "$good" "$work/version.kfr" "body"
python3 -c 'import sys; b = bytearray(open(sys.argv[1], "rb").read()); b[4] = 9; open(sys.argv[1], "wb").write(b)' "$work/version.kfr"
while IFS='|' read -r file reason; do
  replay "$work/$file"
  [[ $rc -eq 1 ]] || fail "$file exited $rc, expected 1"
  grep -q "^replay: refused: .*$reason" "$work/out" || fail "$file: no clear reason ('$reason'): $(cat "$work/out")"
done <<'CASES'
truncated.kfr|truncated
flipped.kfr|damaged
huge.kfr|over the limit
text.kfr|not a replay file
version.kfr|format version 9; this build reads version 2
missing.kfr|cannot be read
CASES

# The save it starts from may only put the game's own files in the replay's data directory.
repack "$work/again.kfr" "$work/stowaway.kfr" "body.replace(b'preferences.kv', b'authorized.key')"
replay "$work/stowaway.kfr"
[[ $rc -eq 1 ]] || fail "a replay with a foreign data file exited $rc"
grep -q '^replay: refused: it holds a data file the game does not keep ("authorized.key")$' "$work/out" ||
  fail "foreign data file: $(cat "$work/out")"

# Other content: one byte of one file changed.
cp -r "$content" "$work/content"
echo " " >>"$work/content/setup.json"
content_dir="$work/content" replay "$good"
[[ $rc -eq 1 ]] || fail "a replay of other content exited $rc"
grep -q "^replay: refused: it was made with other content" "$work/out" || fail "other content: $(cat "$work/out")"

# Edited to score higher, or to steer otherwise: played, and refused at the end.
repack "$good" "$work/score.kfr" "body[:-1] + bytes([0x7e])"
replay "$work/score.kfr"
[[ $rc -eq 1 ]] || fail "a forged score exited $rc"
grep -q "^replay: mismatch: the run scores 0, the file says 63$" "$work/out" || fail "forged score: $(cat "$work/out")"
# The recorded stick steers the other way: every Horizontal value has its sign flipped.
repack "$good" "$work/steered.kfr" \
  "re.sub(rb'(\nHorizontal...)(.)', lambda m: m.group(1) + bytes([m.group(2)[0] ^ 0x80]), bytes(body), flags=re.S)"
replay "$work/steered.kfr"
[[ $rc -eq 1 ]] || fail "edited inputs exited $rc"
grep -q "^replay: mismatch: the run ends in state" "$work/out" || fail "edited inputs: $(cat "$work/out")"

# A replay brings its own start: options that would change it are refused.
"$game" --headless --replay "$good" --seed 3 >"$work/out" 2>&1
[[ $? -eq 2 ]] || fail "--replay with --seed was not refused"
grep -q "takes its seed" "$work/out" || fail "--replay with --seed gave no reason: $(cat "$work/out")"

finish replay

#!/usr/bin/env bash
# Renders the sandbox scene in a real window under Xvfb and reads the screenshot back: the lit
# floor, a sun shadow on it and a HUD bar must be where the scene places them. The sample points
# follow content/scenes/sandbox.json (camera, divider wall, marker) and the HUD template; move
# them together. Skipped (exit 77) when xvfb-run is missing.
set -uo pipefail
game=$1
content=$2
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "SKIP: xvfb-run is not installed; the sandbox screenshot check needs a virtual display"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

xvfb-run -a -s "-screen 0 1024x1024x24" "$game" --scene sandbox --frames 60 --screenshot "$work/shot.png" \
  --content "$content" --data-dir "$work/data" >"$work/log" 2>&1
rc=$?
if [[ $rc -ne 0 ]]; then
  echo "FAIL: the sandbox did not render (exit $rc):"
  tail -20 "$work/log"
  exit 1
fi

python3 - "$work/shot.png" <<'PY'
import struct, sys, zlib

def read_png(path):
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
    pos, idat = 8, b''
    while pos < len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b'IHDR':
            w, h, depth, ctype, _, _, interlace = struct.unpack('>IIBBBBB', body)
            assert depth == 8 and ctype in (2, 6) and interlace == 0, 'unsupported PNG layout'
            bpp = 3 if ctype == 2 else 4
        elif kind == b'IDAT':
            idat += body
        pos += 12 + n
    raw, stride = zlib.decompress(idat), w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], (prev[i - bpp] if i >= bpp else 0)
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return w, h, rows, bpp

w, h, rows, bpp = read_png(sys.argv[1])
failures = []
if (w, h) != (540, 960):
    print('FAIL: screenshot is %dx%d, expected the phone-shaped 540x960' % (w, h))
    sys.exit(1)

def patch(x, y, r=3):
    # Median of a small square, so a stray ember or trail point cannot decide a check.
    px = [rows[j][i * bpp:i * bpp + 3] for j in range(y - r, y + r + 1) for i in range(x - r, x + r + 1)]
    return tuple(sorted(p[k] for p in px)[len(px) // 2] for k in range(3))

def check(what, ok, colour):
    if not ok:
        failures.append('%s: got RGB %s' % (what, colour))

# The floor's authored colour (0.74, 0.68, 0.56) lit by the sun: warm, in the same proportions.
floor = patch(140, 560)
check('lit floor left of the rug', floor[0] > 170 and abs(floor[1] / floor[0] - 0.92) < 0.06
      and abs(floor[2] / floor[0] - 0.76) < 0.08, floor)
# Just east of the divider wall, where the low sun from the west throws its shadow: the same
# floor, clearly darker, not the wall's own colour.
shade = patch(262, 618)
ratio = sum(shade) / max(1, sum(floor))
check('sun shadow east of the divider wall', 0.35 < ratio < 0.8 and abs(shade[1] / shade[0] - 0.92) < 0.08
      and shade[2] < shade[0], shade)
# The marker's yellow body at its start, on the rug.
body = patch(270, 545, 2)
check('marker body', body[0] > 180 and body[1] > 130 and body[2] < 90, body)
# HUD: the health bar's red fill (unlit, drawn as authored: 0.88, 0.18, 0.22) at the top left,
# and its dark empty part right of the 70 % fill.
fill = patch(100, 85)
check('health bar fill', all(abs(a - b) <= 8 for a, b in zip(fill, (224, 46, 56))), fill)
empty = patch(290, 85, 2)
check('health bar empty part', empty[0] < 90 and empty[1] < 40, empty)

for f in failures:
    print('FAIL:', f)
if failures:
    sys.exit(1)
print('sandbox screenshot checks passed')
PY

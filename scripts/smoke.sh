#!/usr/bin/env bash
# Smoke test of the real program on a virtual X display: lays out a demo program folder,
# starts Seatwatch, clicks "Get Data Now" and saves a screenshot of the charted day.
# Usage: scripts/smoke.sh <build-dir> <out-dir>
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
bash "$root/scripts/make-demo.sh" "$build" "$out/program" >/dev/null
# Xvfb picks a free display itself and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 1280x800x24 3>"$out/display" >/dev/null 2>&1 &
xvfb=$!
app=
cleanup() {
  if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; fi
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$out/display" ] && break; sleep 0.1; done
[ -s "$out/display" ] || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=:$(head -n1 "$out/display")
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || { echo "FAIL: cannot reach the virtual display $DISPLAY"; exit 1; }
cd "$out/program"
SEATWATCH_BOX_LOG="$out/boxes.log" ./seatwatch &
app=$!
win=
for _ in $(seq 100); do win=$(xdotool search --name '^Seatwatch - ' 2>/dev/null | head -n1) && [ -n "$win" ] && break; sleep 0.1; done
[ -n "$win" ] || { echo "FAIL: no Seatwatch window appeared"; exit 1; }
title=$(xdotool getwindowname "$win")
[ "$title" = "Seatwatch - www.zentrova.example - 1.2.3" ] || { echo "FAIL: title '$title'"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$win")"
menu=$(( $(xwininfo -id "$win" | awk '/Height:/{print $2}') - 448 ))
xwd -root -silent | convert xwd:- "$out/start.png"
xdotool mousemove $((X + 496 + 48)) $((Y + menu + 128 + 8)) click 1
# The chart appears once the collector has run and the day file is read.
sleep 2
xwd -root -silent | convert xwd:- "$out/charted.png"
if [ -s "$out/boxes.log" ]; then echo "FAIL: unexpected message boxes:"; cat "$out/boxes.log"; exit 1; fi
day="$out/program/data/curData$(date +%m)_$(date +%-d).txt"
[ -s "$day" ] || { echo "FAIL: the collector left no day file $day"; exit 1; }
# The charted screen must differ from the start screen where the chart stands.
diff=$(compare -metric AE -crop 800x300+$((X + 10))+$((Y + menu + 150)) "$out/start.png" "$out/charted.png" null: 2>&1 || true)
[ "${diff%% *}" -gt 1000 ] 2>/dev/null || { echo "FAIL: chart area unchanged ($diff pixels differ)"; exit 1; }
echo "smoke ok: screenshots in $out (start.png, charted.png)"

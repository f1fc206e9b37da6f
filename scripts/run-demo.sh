#!/usr/bin/env bash
# Installs, builds and starts Seatwatch on a ready demo program folder (demo-run/).
# Without a display it runs on a virtual one, presses "Get Data Now" and saves a screenshot.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh" "$root/build"
bash "$root/scripts/make-demo.sh" "$root/build" "$root/demo-run"
cd "$root/demo-run"
if [ -n "${DISPLAY:-}" ]; then
  exec ./seatwatch
fi
rm -f display.txt
Xvfb -displayfd 3 -screen 0 1280x800x24 3>display.txt >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -s display.txt ] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 display.txt)
echo "No DISPLAY: starting Seatwatch on the virtual display $DISPLAY."
./seatwatch &
app=$!
for _ in $(seq 50); do xdotool search --name '^Seatwatch - ' >/dev/null 2>&1 && break; sleep 0.2; done
win=$(xdotool search --name '^Seatwatch - ' | head -n1)
eval "$(xdotool getwindowgeometry --shell "$win")"
# "Get Data Now" sits at (496, 128) + half its size (97 x 17) in the client area, below the menu bar.
menu=$(( $(xwininfo -id "$win" | awk '/Height:/{print $2}') - 448 ))
xdotool mousemove $((X + 496 + 48)) $((Y + menu + 128 + 8)) click 1
sleep 2
xwd -root -silent | convert xwd:- "$root/demo-run/screenshot.png"
echo "Seatwatch is running (pid $app); screenshot: $root/demo-run/screenshot.png. Ctrl-C ends it."
wait $app

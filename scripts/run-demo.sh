#!/usr/bin/env bash
# Installs, builds and starts Seatwatch on a ready demo program folder (demo-run/).
# Builds only the program and its collector (the tests are scripts/test.sh's job). Without a
# display it runs on a virtual one, presses "Get Data Now", saves demo-run/screenshot.png once
# the chart shows the new sample, and returns.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh" demo
# No benchmarks: their library is a test-time package. scripts/test.sh turns them back on.
# Release: without debug info the build takes a fifth less, and the build is most of the wait.
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSEATWATCH_BENCH=OFF >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target seatwatch getLicData
bash "$root/scripts/make-demo.sh" "$root/build" "$root/demo-run"
if [ -n "${DISPLAY:-}" ]; then
  cd "$root/demo-run"
  exec ./seatwatch
fi
# shellcheck source=display-session.sh
. "$root/scripts/display-session.sh"
trap stop_session EXIT
start_xvfb "$root/demo-run/display.txt"
echo "No DISPLAY: running Seatwatch on the virtual display $DISPLAY."
start_seatwatch "$root/demo-run"
get_data_now "$root/demo-run" "$root/demo-run/start.png" "$root/demo-run/screenshot.png"
echo "Screenshot of the charted day: $root/demo-run/screenshot.png"

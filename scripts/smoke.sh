#!/usr/bin/env bash
# Smoke test of the real program on a virtual X display: lays out a demo program folder,
# starts Seatwatch, clicks "Get Data Now" and saves a screenshot of the charted day.
# Usage: scripts/smoke.sh <build-dir> <out-dir>
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1
out=$2
# shellcheck source=display-session.sh
. "$root/scripts/display-session.sh"
rm -rf "$out"
mkdir -p "$out"
bash "$root/scripts/make-demo.sh" "$build" "$out/program" >/dev/null
trap stop_session EXIT
start_xvfb "$out/display"
export SEATWATCH_BOX_LOG="$out/boxes.log"
start_seatwatch "$out/program"
title=$(xdotool getwindowname "$SEATWATCH_WIN")
[ "$title" = "Seatwatch - www.zentrova.example - 1.2.3" ] || { echo "FAIL: title '$title'"; exit 1; }
get_data_now "$out/program" "$out/start.png" "$out/charted.png"
if [ -s "$out/boxes.log" ]; then echo "FAIL: unexpected message boxes:"; cat "$out/boxes.log"; exit 1; fi
echo "smoke ok: screenshots in $out (start.png, charted.png)"

#!/usr/bin/env bash
# Lays out a ready program folder: scripts/make-demo.sh <build-dir> <dest>
# Seatwatch, its collector in simulation mode, the two status-light icons and a data folder
# with a few days of simulated history (day files, a month file and the sample archive), and
# today's day file (yesterday's before 10:00) filled with a busy simulated weekday, so there is
# a chart that shows what Seatwatch is for even at night or at a weekend (see demo-day.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1
dest=$2
mkdir -p "$dest"
cp "$build/src/seatwatch" "$build/src/collector/getLicData" "$dest/"
cp "$root/demo/light_on.ico" "$root/demo/light_off.ico" "$dest/"
cat > "$dest/getLicData.conf" <<'CONF'
# Demo: invent plausible samples instead of asking a ClearCase licence server.
mode=simulate
host=licsrv01
CONF
rm -rf "$dest/data"
"$dest/getLicData" --backfill 10
bash "$root/scripts/demo-day.sh" "$dest/data"
# The history goes into the sample archive too (data/archive.sqlite), for the usage explorer.
"$dest/getLicData" --import
echo "Demo program folder ready: $dest"

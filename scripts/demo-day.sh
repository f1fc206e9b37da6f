#!/usr/bin/env bash
# Gives a demo data folder a busy day to show first: scripts/demo-day.sh <data-folder> [HH:MM]
# Today's day file becomes the busiest simulated weekday of the history already there (the
# one with the most samples that had no licence free), dated today, from 07:00 up to now (the
# time given, for tests), or the whole working day to 19:00 before 10:00, when there would be
# little to see yet. Today's line of the month file is set to that day's peak to match.
# Started at night or at a weekend, the simulator alone would chart a flat line of zeros.
set -euo pipefail
data=$1
now=${2:-$(date +%H:%M)}
today=$(date +%m-%d-%Y)
day_file="$data/curData$(date +%m)_$(date +%-d).txt"
month_file="$data/Month/month$(date +%m)_$(date +%Y).txt"
[[ "$now" < "10:00" ]] && until="19:00" || until=$now

# The busiest earlier day: most exhausted samples (none free, or all in use), then most in use.
busiest=""
best=-1
for f in "$data"/curData*.txt; do
  [ "$f" = "$day_file" ] && continue
  score=$(awk -F';' '{ sub(/\r$/, ""); if (NF >= 6) { if ($6 <= 0 || $5 >= $4) full++; used += $5 } }
                     END { printf "%d\n", full * 100000 + used }' "$f")
  if [ "$score" -gt "$best" ]; then best=$score; busiest=$f; fi
done
[ -n "$busiest" ] || { echo "demo-day: no earlier day file in $data" >&2; exit 1; }

tmp=$(mktemp "$data/.demo-day.XXXXXX")
awk -F';' -v OFS=';' -v today="$today" -v until="$until" '
  { sub(/\r$/, "") }
  NF >= 7 && $2 <= until { $1 = today; printf "%s\r\n", $0 }' "$busiest" > "$tmp"
mv "$tmp" "$day_file"

# The month file keeps one line per day, its peak (the first sample with the most in use); the
# time field carries the day in front ("MM-dd HH:mm"). Today is the month's last day so far.
peak=$(awk -F';' -v OFS=';' -v md="$(date +%m-%d)" '
  { sub(/\r$/, "") }
  NR == 1 || $5 + 0 > best { best = $5 + 0; line = $0; time = $2 }
  END { if (NR) { split(line, f, ";"); f[2] = md " " time; out = f[1]; for (i = 2; i <= 7; i++) out = out ";" f[i]; print out } }' "$day_file")
if [ -n "$peak" ]; then
  mkdir -p "$data/Month"
  tmp=$(mktemp "$data/Month/.demo-day.XXXXXX")
  { [ -f "$month_file" ] && awk -F';' -v today="$today" '{ sub(/\r$/, "") } $1 != today { printf "%s\r\n", $0 }' "$month_file"
    printf '%s\r\n' "$peak"; } > "$tmp"
  mv "$tmp" "$month_file"
fi
echo "Demo day: $day_file is $(basename "$busiest") dated $today, 07:00 to $until"

#!/usr/bin/env bash
# Gives a demo data folder a busy day to show first: scripts/demo-day.sh <data-folder> [HH:MM]
# The busiest simulated weekday of the history already there (the one with the most samples
# that had no licence free) is copied onto a recent day: today, from 07:00 up to now (the time
# given, for tests), or, before 10:00, when today has little to show and a copy would only
# invent hours that have not happened, yesterday's whole working day to 19:00. No sample is
# ever later than the minute this runs. That day's line of the month file is set to its peak
# to match. Started at night or at a weekend, the simulator alone would chart a flat line.
# The copied day's denials are unknown: day files carry none, and --import keeps it so.
set -euo pipefail
data=$1
now=${2:-$(date +%H:%M)}
if [[ "$now" < "10:00" ]]; then
  day=$(date -d "$(date +%F) 12:00 yesterday" +%F) # from noon: a day of 23 or 25 hours skips none
  until="19:00"
else
  day=$(date +%F)
  until=$now
fi
date_of() { date -d "$day" +"$1"; }
the_day=$(date_of %m-%d-%Y)
day_file="$data/curData$(date_of %m)_$(date_of %-d).txt"
today_file="$data/curData$(date +%m)_$(date +%-d).txt"
month_file="$data/Month/month$(date_of %m)_$(date_of %Y).txt"

# The busiest earlier day: most exhausted samples (none free, or all in use), then most in use.
busiest=""
best=-1
for f in "$data"/curData*.txt; do
  [ "$f" = "$day_file" ] || [ "$f" = "$today_file" ] && continue
  score=$(awk -F';' '{ sub(/\r$/, ""); if (NF >= 6) { if ($6 <= 0 || $5 >= $4) full++; used += $5 } }
                     END { printf "%d\n", full * 100000 + used }' "$f")
  if [ "$score" -gt "$best" ]; then best=$score; busiest=$f; fi
done
[ -n "$busiest" ] || { echo "demo-day: no earlier day file in $data" >&2; exit 1; }

tmp=$(mktemp "$data/.demo-day.XXXXXX")
awk -F';' -v OFS=';' -v the_day="$the_day" -v until="$until" '
  { sub(/\r$/, "") }
  NF >= 7 && $2 <= until { $1 = the_day; printf "%s\r\n", $0 }' "$busiest" > "$tmp"
mv "$tmp" "$day_file"

# The month file keeps one line per day in date order, its peak (the first sample with the
# most in use); the time field carries the day in front ("MM-dd HH:mm").
peak=$(awk -F';' -v OFS=';' -v md="$(date_of %m-%d)" '
  { sub(/\r$/, "") }
  NR == 1 || $5 + 0 > best { best = $5 + 0; line = $0; time = $2 }
  END { if (NR) { split(line, f, ";"); f[2] = md " " time; out = f[1]; for (i = 2; i <= 7; i++) out = out ";" f[i]; print out } }' "$day_file")
if [ -n "$peak" ]; then
  mkdir -p "$data/Month"
  tmp=$(mktemp "$data/Month/.demo-day.XXXXXX")
  { [ -f "$month_file" ] && awk -F';' -v the_day="$the_day" '{ sub(/\r$/, "") } $1 != the_day { print }' "$month_file"
    printf '%s\n' "$peak"; } | LC_ALL=C sort -t';' -k1,1 -s | sed 's/$/\r/' > "$tmp"
  mv "$tmp" "$month_file"
fi
echo "Demo day: $day_file is $(basename "$busiest") dated $the_day, 07:00 to $until"

#!/usr/bin/env bash
# Runs every benchmark of the project, then measures the headless render against a bare Qt
# program, the main window's start-up time, peak memory and idle CPU against a bare Qt window,
# and prints all figures against their targets.
#
#   scripts/bench.sh [build-dir]      (default build-bench; configured as Release when absent)
#
# Knobs: SEATWATCH_BENCH_RUNS (start-up runs per program, 20), SEATWATCH_BENCH_REPS (benchmark
# repetitions, 5), SEATWATCH_IDLE_SECONDS (idle CPU window, 60). Xvfb figures need xvfb-run.
set -u

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
RUNS=${SEATWATCH_BENCH_RUNS:-20}
REPS=${SEATWATCH_BENCH_REPS:-5}
IDLE_SECONDS=${SEATWATCH_IDLE_SECONDS:-60}

die() { echo "bench.sh: $*" >&2; exit 1; }
median() { sort -g | awk '{v[NR]=$1} END {if (NR==0) print "nan"; else if (NR%2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'; }
probe_value() { sed -n "s/^seatwatch-probe $2=//p" "$1" | tail -n1; }
now_ns() { date +%s%N; }

# ---- program folder: a copy of the executable with a do-nothing collector, today's day file
# of 501 samples and the two status-light icons (its folder is the folder of its executable).

# A 16x16 32-bit icon of one colour: ICONDIR, one entry, BITMAPINFOHEADER, pixels, AND mask.
make_ico() {
    local file=$1 bgra=$2 i
    {
        printf '\x00\x00\x01\x00\x01\x00'
        printf '\x10\x10\x00\x00\x01\x00\x20\x00\x68\x04\x00\x00\x16\x00\x00\x00'
        printf '\x28\x00\x00\x00\x10\x00\x00\x00\x20\x00\x00\x00\x01\x00\x20\x00'
        printf '\x00%.0s' {1..24}
        for ((i = 0; i < 256; i++)); do printf "$bgra"; done
        printf '\x00%.0s' {1..64}
    } >"$file"
}

make_program_folder() {
    local dir=$1 lines=$2 day i
    mkdir -p "$dir/data"
    # The measuring build: the program plus the paint probe the figures below read.
    cp "$BUILD/bench/seatwatch_probed" "$dir/seatwatch"
    printf '#!/bin/sh\nexit 0\n' >"$dir/getLicData"
    chmod +x "$dir/getLicData"
    make_ico "$dir/light_on.ico" '\x20\xd0\x20\xff'
    make_ico "$dir/light_off.ico" '\x20\x40\x20\xff'
    day="$dir/data/curData$(date +%m)_$(date +%-d).txt"
    : >"$day"
    for ((i = 0; i < lines; i++)); do
        printf '%s;%02d:%02d;licsrv.example.com;25;%d;%d;anna bert carl dora emil\r\n' \
            "$(date +%m-%d-%Y)" $((7 + i / 60)) $((i % 60)) $((i % 26)) $((25 - i % 26)) >>"$day"
    done
}

# ---- measurements of one platform; each prints "<key> <value>" lines.

# Launch to first painted frame, runs interleaved so both programs see the same machine load.
measure_startup() {
    local prog=$1 i out=$WORK/startup.out
    : >"$WORK/bare.ms"
    : >"$WORK/seatwatch.ms"
    for ((i = 0; i < RUNS; i++)); do
        SEATWATCH_PROBE_T0_NS=$(now_ns) timeout 60 "$BUILD/bench/bare_window" >"$out" 2>>"$WORK/stderr.log"
        probe_value "$out" first-paint-ms >>"$WORK/bare.ms"
        SEATWATCH_PROBE_T0_NS=$(now_ns) SEATWATCH_EXIT_AFTER_PAINT=1 timeout 60 "$prog" >"$out" 2>>"$WORK/stderr.log"
        probe_value "$out" first-paint-ms >>"$WORK/seatwatch.ms"
    done
    echo "startup_bare $(median <"$WORK/bare.ms")"
    echo "startup_seatwatch $(median <"$WORK/seatwatch.ms")"
}

# Peak RSS (KiB) of the whole process: bare window at its first paint; Seatwatch after "Get Data
# Now" has run the collector and the 501-sample chart has painted.
measure_memory() {
    local prog=$1 i out=$WORK/memory.out painted=1
    : >"$WORK/bare.kb"
    : >"$WORK/seatwatch.kb"
    for ((i = 0; i < 5; i++)); do
        /usr/bin/time -f 'rss %M' -o "$WORK/time.out" timeout 60 "$BUILD/bench/bare_window" >/dev/null 2>>"$WORK/stderr.log"
        sed -n 's/^rss //p' "$WORK/time.out" >>"$WORK/bare.kb"
        SEATWATCH_PRESS_GET_DATA=1 /usr/bin/time -f 'rss %M' -o "$WORK/time.out" timeout 60 "$prog" >"$out" 2>>"$WORK/stderr.log"
        sed -n 's/^rss //p' "$WORK/time.out" >>"$WORK/seatwatch.kb"
        [ "$(probe_value "$out" chart-painted)" = "1.000" ] || painted=0
    done
    echo "memory_bare $(median <"$WORK/bare.kb")"
    echo "memory_seatwatch $(median <"$WORK/seatwatch.kb")"
    echo "memory_chart_painted $painted"
}

# CPU share of one core over IDLE_SECONDS of wall time: Seatwatch with monitoring on and no
# sample due, beside a bare window whose 16x16 label a 100 ms timer repaints, over the same
# seconds so both see the same machine load.
measure_idle() {
    local prog=$1 out=$WORK/idle.out bout=$WORK/idle-bare.out pid bpid t0 t1 c0 c1 b0 b1 i tck
    tck=$(getconf CLK_TCK)
    SEATWATCH_MONITOR_ON=1 "$prog" >"$out" 2>>"$WORK/stderr.log" &
    pid=$!
    "$BUILD/bench/bare_window" --blink >"$bout" 2>>"$WORK/stderr.log" &
    bpid=$!
    for ((i = 0; i < 600; i++)); do
        grep -q status-light-read "$out" && grep -q blink-ready "$bout" && break
        sleep 0.1
    done
    cpu_ticks() { awk '{sub(/.*\) /, ""); print $12 + $13}' "/proc/$1/stat"; }
    c0=$(cpu_ticks $pid); b0=$(cpu_ticks $bpid); t0=$(now_ns)
    sleep "$IDLE_SECONDS"
    c1=$(cpu_ticks $pid); b1=$(cpu_ticks $bpid); t1=$(now_ns)
    kill "$pid" "$bpid" 2>/dev/null
    wait "$pid" "$bpid" 2>/dev/null
    share() { awk -v c="$1" -v t=$((t1 - t0)) -v k="$tck" 'BEGIN {printf "%.3f", 100 * c / k / (t / 1e9)}'; }
    echo "idle_cpu_percent $(share $((c1 - c0)))"
    echo "idle_cpu_bare_percent $(share $((b1 - b0)))"
    echo "idle_light_read $(probe_value "$out" status-light-read)"
}

# Whole process, launch to exit: "seatwatch --render" of the 501-sample day file against a bare
# Qt program that starts offscreen, paints a blank image of the same size and saves it.
# Interleaved, so both see the same machine load.
measure_render() {
    local i t0 day ok=1
    day=$(ls "$PROGDIR"/data/curData*.txt | head -n1)
    : >"$WORK/render_bare.ms"
    : >"$WORK/render_seatwatch.ms"
    elapsed_ms() { awk -v a="$1" -v b="$(now_ns)" 'BEGIN {printf "%.3f\n", (b - a) / 1e6}'; }
    for ((i = 0; i < RUNS; i++)); do
        t0=$(now_ns)
        "$BUILD/bench/bare_render" "$WORK/bare.png" 2>>"$WORK/stderr.log" || ok=0
        elapsed_ms "$t0" >>"$WORK/render_bare.ms"
        t0=$(now_ns)
        "$BUILD/src/seatwatch" --render "$day" --output "$WORK/render.png" 2>>"$WORK/stderr.log" || ok=0
        elapsed_ms "$t0" >>"$WORK/render_seatwatch.ms"
    done
    echo "render_bare $(median <"$WORK/render_bare.ms")"
    echo "render_seatwatch $(median <"$WORK/render_seatwatch.ms")"
    echo "render_ok $ok"
}

# One whole collector run (start to exit, simulation, data synced) against a bare Qt Core
# program that starts and exits, interleaved so both see the same machine load.
measure_collector_run() {
    local dir="$WORK/collector prog" i t0
    mkdir -p "$dir"
    cp "$BUILD/src/collector/getLicData" "$dir/getLicData"
    echo mode=simulate >"$dir/getLicData.conf"
    : >"$WORK/core.ms"
    : >"$WORK/collector.ms"
    for ((i = 0; i < RUNS; i++)); do
        t0=$(now_ns)
        "$BUILD/bench/bare_core" || echo "bench.sh: bare_core failed" >&2
        echo "$(( $(now_ns) - t0 ))" | awk '{print $1 / 1e6}' >>"$WORK/core.ms"
        t0=$(now_ns)
        "$dir/getLicData" 2>>"$WORK/stderr.log" || echo "bench.sh: getLicData failed" >&2
        echo "$(( $(now_ns) - t0 ))" | awk '{print $1 / 1e6}' >>"$WORK/collector.ms"
    done
    echo "run_bare_core $(median <"$WORK/core.ms")"
    echo "run_collector $(median <"$WORK/collector.ms")"
}

measure_platform() {
    local prog="$PROGDIR/seatwatch"
    export SEATWATCH_BOX_LOG=$WORK/boxes.log
    measure_startup "$prog"
    measure_memory "$prog"
    measure_idle "$prog"
}

# Inner call under xvfb-run: same measurements on the X11 platform.
if [ "${1:-}" = "--inner-platform" ]; then
    BUILD=$2 WORK=$3 PROGDIR=$4
    export QT_QPA_PLATFORM=xcb
    measure_platform
    exit 0
fi

# ---- build
BUILD=${1:-$ROOT/build-bench}
case $BUILD in /*) ;; *) BUILD=$PWD/$BUILD ;; esac
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release || die "configure failed"
fi
BENCHES=$(cmake --build "$BUILD" --target help | sed -n 's/^\(bench_[A-Za-z0-9_]*\):.*/\1/p' | grep -v _autogen | sort -u)
[ -n "$BENCHES" ] || die "no benchmark targets in $BUILD"
# shellcheck disable=SC2086
cmake --build "$BUILD" -j2 --target seatwatch seatwatch_probed getLicData bare_window bare_core bare_render $BENCHES || die "build failed"

WORK=$(mktemp -d "${TMPDIR:-/tmp}/seatwatch-bench.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
PROGDIR="$WORK/seatwatch prog"
make_program_folder "$PROGDIR" 501
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=$WORK/runtime
mkdir -m 700 -p "$XDG_RUNTIME_DIR"

# ---- every benchmark; medians of REPS repetitions, interleaved where the comparison is inside
for b in $BENCHES; do
    echo "== $b"
    reps=$REPS
    [ "$b" = bench_wait ] && reps=1 # one 5 s wait is the measurement
    exe=$(find "$BUILD/bench" -maxdepth 2 -type f -perm -u+x -name "$b" | head -n1)
    [ -n "$exe" ] || { echo "bench.sh: $b not built" >&2; continue; }
    "$exe" --benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true \
        --benchmark_out="$WORK/$b.json" --benchmark_out_format=json || echo "bench.sh: $b failed" >&2
done

# Median (or single) value of one field of one benchmark, in milliseconds for times.
bench() {
    local file=$WORK/$1.json
    [ -f "$file" ] || { echo nan; return; }
    jq -r --arg n "$2" --arg f "$3" '
        [.benchmarks[] | select(.run_name == $n)] | (map(select(.aggregate_name == "median")) | first) // first
        | if . == null then "nan" elif .error_occurred then "nan"
          else .[$f] * (if ($f == "real_time" or $f == "cpu_time")
                        then {"ns": 1e-6, "us": 1e-3, "ms": 1, "s": 1e3}[.time_unit] else 1 end) end' "$file"
}

echo "== headless render, whole process"
measure_render >"$WORK/render.txt"
cat "$WORK/render.txt"

echo "== whole collector run"
measure_collector_run >"$WORK/collector.txt"
cat "$WORK/collector.txt"

echo "== start-up, memory and idle CPU (offscreen)"
measure_platform >"$WORK/offscreen.txt"
cat "$WORK/offscreen.txt"
if command -v xvfb-run >/dev/null; then
    echo "== start-up, memory and idle CPU (Xvfb)"
    xvfb-run -a -s "-noreset -screen 0 1280x1024x24" bash "$ROOT/scripts/bench.sh" --inner-platform "$BUILD" "$WORK" "$PROGDIR" >"$WORK/xvfb.txt"
    cat "$WORK/xvfb.txt"
fi
[ -s "$WORK/boxes.log" ] && { echo "bench.sh: Seatwatch showed message boxes:" >&2; cat "$WORK/boxes.log" >&2; }

# ---- summary
fig() { sed -n "s/^$2 //p" "$WORK/$1.txt" 2>/dev/null; }
row() { # figure, measured, reference, target text, pass (1/0/empty)
    local verdict=-
    [ "$5" = 1 ] && verdict=PASS
    [ "$5" = 0 ] && verdict=MISS
    printf '%-46s %14s %14s  %-30s %s\n' "$1" "$(num "$2")" "$(num "$3")" "$4" "$verdict"
}
num() { awk -v v="$1" 'BEGIN {if (v == "" || v == "nan") print v; else if (v >= 1000) printf "%.0f", v; else printf "%.4g", v}'; }
check() { awk "BEGIN {print (($1) ? 1 : 0)}"; } # expression over numbers
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }

lc501=$(bench bench_loadchart BM_LoadChartPainted/501/real_time real_time)
bare501=$(bench bench_loadchart BM_BareBarsWidgetPainted/501/real_time real_time)
lc73=$(bench bench_loadchart BM_LoadChartPainted/73/real_time real_time)
echo
printf '%-46s %14s %14s  %-30s %s\n' "Figure" "Measured" "Reference" "Target" "Verdict"
row "loadChart+paint 501 / bare 501 bars (ms)" "$lc501" "$bare501" "ratio $(ratio "$lc501" "$bare501") <= 4" "$(check "$lc501 <= 4 * $bare501")"
lc1440=$(bench bench_loadchart BM_LoadChartPainted/1440/real_time real_time)
row "loadChart+paint 1440 (a day a minute) / 501 (ms)" "$lc1440" "$lc501" "ratio $(ratio "$lc1440" "$lc501") <= 2" \
    "$(check "$lc1440 <= 2 * $lc501")"
lc20k=$(bench bench_loadchart BM_LoadChartPainted/20000/real_time real_time)
row "loadChart+paint 20000 / bare 20000 bars (ms)" "$lc20k" \
    "$(bench bench_loadchart BM_BareBarsWidgetPainted/20000/real_time real_time)" "none stated (ref: bare bars)" ""
row "loadChart+paint 73 samples (ms)" "$lc73" "$(bench bench_loadchart BM_BareBarsWidgetPainted/73/real_time real_time)" "< 5 ms" "$(check "$lc73 < 5")"
for p in offscreen xvfb; do
    [ -f "$WORK/$p.txt" ] || continue
    sb=$(fig $p startup_bare); ss=$(fig $p startup_seatwatch)
    row "start-up to first paint, $p (ms)" "$ss" "$sb" "ratio $(ratio "$ss" "$sb") <= 1.5" "$(check "$ss <= 1.5 * $sb")"
    mb=$(fig $p memory_bare); ms=$(fig $p memory_seatwatch)
    row "peak RSS, 501 drawn, $p (KiB)" "$ms" "$mb" "ratio $(ratio "$ms" "$mb") <= 1.5" \
        "$(check "$ms <= 1.5 * $mb && $(fig $p memory_chart_painted) == 1")"
    ic=$(fig $p idle_cpu_percent); ib=$(fig $p idle_cpu_bare_percent)
    # Clock ticks are 10 ms: below one tick a second either way the ratio says nothing, so the
    # floor gets one tick over the window.
    ibf=$(awk -v b="$ib" -v s="$IDLE_SECONDS" 'BEGIN {f = 100 / '"$(getconf CLK_TCK)"' / s; print (b > f ? b : f)}')
    row "idle CPU, monitoring on, ${IDLE_SECONDS}s, $p (% core)" "$ic" "$ib" \
        "<= 1.5 x bare (icons read: $(fig $p idle_light_read))" "$(check "$ic <= 1.5 * $ibf")"
done
rs=$(fig render render_seatwatch); rb=$(fig render render_bare)
row "--render 501 samples, whole process (ms)" "$rs" "$rb" "ratio $(ratio "$rs" "$rb") <= 2" \
    "$(check "$rs <= 2 * $rb && $(fig render render_ok) == 1")"
rd=$(bench bench_reader BM_ReadDayFile501 real_time)
rb=$(bench bench_reader BM_ReadBytesOnly501 real_time)
row "read 501-line day file (ms)" "$rd" "$rb" "< 1 ms, ratio $(ratio "$rd" "$rb") <= 10" "$(check "$rd < 1 && $rd <= 10 * $rb")"
wc=$(bench bench_wait BM_WaitForFiveSecondCollector/iterations:1/real_time cpu_share_percent)
row "wait 5 s collector, CPU share (%)" "$wc" "" "< 2 % of the wall time" "$(check "$wc < 2")"
sm=$(bench bench_service BM_Metrics1000Hosts/real_time real_time)
row "seatwatchd /metrics, 1,000 hosts (ms)" "$sm" "" "< 20 ms" "$(check "$sm < 20")"
sf=$(bench bench_service BM_FrontPage50Hosts/real_time real_time)
row "seatwatchd front page, 50 hosts, a day each (ms)" "$sf" "" "< 200 ms" "$(check "$sf < 200")"
cs=$(bench bench_collector BM_CollectorSample/real_time real_time)
[ "$cs" != nan ] && row "collector, one sample (ms)" "$cs" "" "< 20 ms" "$(check "$cs < 20")"
cp=$(bench bench_collector BM_CollectorSampleNewPeak/real_time real_time)
[ "$cp" != nan ] && row "collector, new peak sample (ms)" "$cp" "" "< 20 ms" "$(check "$cp < 20")"
cr=$(fig collector run_collector); cb=$(fig collector run_bare_core)
row "collector run, simulation, synced (ms)" "$cr" "$cb" "ratio $(ratio "$cr" "$cb") <= 1.5" "$(check "$cr <= 1.5 * $cb")"
r0=$(bench bench_collector BM_CollectorRun/0/real_time real_time); r1=$(bench bench_collector BM_CollectorRun/1/real_time real_time)
row "run with alert check + metrics / plain (ms)" "$r1" "$r0" "adds $(awk -v a="$r1" -v b="$r0" 'BEGIN {printf "%.2f", a - b}') < 2 ms" "$(check "$r1 - $r0 < 2")"
# Whole getLicData runs with the archive against their archive=off twins (bench_archive): at
# 07:00 and 23:00 of a day sampled once a minute, 25 and 500 users a sample (the same each
# minute, or varying), denials known; the licence command answers at once, or in 50 ms.
for hour in 7 23; do
    for users in 25 500; do
        for which in 1 2; do
            for case in 0/0 1/0 1/50; do
                varying=${case%/*}; answer=${case#*/}
                be=$([ $which = 1 ] && echo SQLite || echo PostgreSQL)
                goal=$([ $which = 1 ] && echo 1.5 || echo 2)
                what="$([ $varying = 1 ] && echo ', varying')$([ $answer != 0 ] && echo ", command answers in $answer ms")"
                name=BM_CollectorProcess/$hour/$users/$which/$varying/$answer/iterations:30/manual_time
                vo=$(bench bench_archive "$name" vs_off)
                row "collector run $(printf %02d "$hour"):00, $users users$what, $be (ms)" "$(bench bench_archive "$name" real_time)" \
                    "$(bench bench_archive "$name" off_ms)" "ratio $(num "$vo") <= $goal" "$([ "$vo" != nan ] && check "$vo <= $goal")"
                # PostgreSQL's floor: the archive=off run with a bare libpq client beside it that
                # only connects and runs one statement (no Qt driver, none of the run's writes).
                if [ $which = 2 ]; then
                    row "  floor: off run beside a bare connection (ms)" "$(bench bench_archive "$name" floor_ms)" \
                        "$(bench bench_archive "$name" off_ms)" \
                        "$(num "$(bench bench_archive "$name" floor_vs_off)") x off; run $(num "$(bench bench_archive "$name" vs_floor)") x floor" ""
                fi
            done
        done
    done
done
pr=$(bench bench_collector BM_ParseReport200k/real_time real_time)
[ "$pr" != nan ] && row "parse 200,000-row report (ms)" "$pr" "" "< 200 ms" "$(check "$pr < 200")"
cd501=$(bench bench_chart drawAndRender/501 real_time)
[ "$cd501" != nan ] && row "chart draw+render 501 (ms)" "$cd501" "$(bench bench_chart bareBars/501 real_time)" "none stated (ref: bare bars)" ""
for n in 1440 20000; do
    cdn=$(bench bench_chart drawAndRender/$n real_time)
    [ "$cdn" != nan ] && row "chart draw+render $n (ms)" "$cdn" "$(bench bench_chart bareBars/$n real_time)" "none stated (ref: bare bars)" ""
done
cn501=$(bench bench_chart drawAndRenderWithoutCeiling/501 real_time)
[ "$cd501" != nan ] && [ "$cn501" != nan ] && row "  with ceiling / without, 501 (ms)" "$cd501" "$cn501" \
    "ratio $(ratio "$cd501" "$cn501") < 1.10" "$(check "$cd501 < 1.1 * $cn501")"
# One host-year (bench_hostyear): size, migration from schemas 2 and 3, per-user hours of the year.
for which in 0 1; do
    be=$([ $which = 0 ] && echo SQLite || echo PostgreSQL)
    mb=$(bench bench_hostyear BM_HostYearSize/$which/iterations:1/real_time archive_mb)
    row "host-year archive, $be (MB)" "$mb" "" "$([ $which = 0 ] && echo '< 150 MB' || echo 'stated')" \
        "$([ $which = 0 ] && [ "$mb" != nan ] && check "$mb < 150")"
    uh=$(bench bench_hostyear BM_HostYearSize/$which/iterations:1/real_time user_hours_ms)
    row "per-user hours of a year, $be (ms)" "$uh" "" "< 200 ms" "$([ "$uh" != nan ] && check "$uh < 200")"
    for from in 2 3; do
        ms=$(bench bench_hostyear BM_HostYearMigration/$which/$from/iterations:1/real_time migrate_s)
        row "host-year migration $from to newest, $be (s)" "$ms" "" "< 60 s" "$([ "$ms" != nan ] && check "$ms < 60")"
    done
    # getLicData --import of the host-year's day files (bench_import), whole process, against the
    # back end's own bulk load of the same rows with its roll-ups in SQL (sqlite3 .import, psql \copy).
    imp=$(bench bench_import BM_ImportProcess/$which/iterations:2/manual_time real_time)
    fl=$(bench bench_import BM_ImportProcess/$which/iterations:2/manual_time floor_s)
    vf=$(bench bench_import BM_ImportProcess/$which/iterations:2/manual_time vs_floor)
    lim=$([ $which = 0 ] && echo 20 || echo 40)
    [ "$imp" != nan ] && row "--import host-year / bulk-load floor, $be (ms)" "$imp" "$(awk -v f="$fl" 'BEGIN {print f * 1000}')" \
        "ratio $(num "$vf") <= 2, < $lim s" "$(check "$vf <= 2 && $imp < $lim * 1000")"
    # The explorer's 12-month view (bench_archive) against its own statements run alone.
    vw=$(bench bench_archive BM_DailyPeakYearPainted/$which/real_time real_time)
    sq=$(bench bench_archive BM_DailyPeakYearSqlAlone/$which/iterations:10/real_time sql_ms)
    [ "$vw" != nan ] && row "12-month view / its SQL alone, $be (ms)" "$vw" "$sq" \
        "ratio $(ratio "$vw" "$sq") < 2" "$(check "$vw < 2 * $sq")"
    # The capacity views of one host over a year (bench_views), query to painted, beside the SQL
    # they run alone in sqlite3/psql.
    t=$([ $which = 0 ] && echo sqlite3 || echo psql)
    hs=$(bench bench_views BM_HoursSqlAlone/$which/min_time:2.000/real_time sql_ms)
    for view in Heatmap PoolSizing Trend Users; do
        v=$(bench bench_views BM_${view}Year/$which/min_time:2.000/real_time real_time)
        ref=$hs
        [ $view = Users ] && ref=$(bench bench_views BM_UsersSqlAlone/$which/min_time:2.000/real_time sql_ms)
        row "$view view, one host-year, $be (ms)" "$v" "$ref" "< 200 ms (ref: its SQL in $t)" \
            "$([ "$v" != nan ] && check "$v < 200")"
    done
    # getLicData --advise's answer, archive opened to JSON text (the process's start is not in it).
    v=$(bench bench_views BM_AdviseHostYear/$which/min_time:2.000/real_time real_time)
    row "--advise, one host-year, $be (ms)" "$v" "$hs" "< 300 ms (ref: the hours' SQL in $t)" \
        "$([ "$v" != nan ] && check "$v < 300")"
    v=$(bench bench_views BM_AdviseTenHostYears/$which/min_time:2.000/real_time real_time)
    row "--advise --all-hosts, ten host-years, $be (ms)" "$v" "" "< 1000 ms" "$([ "$v" != nan ] && check "$v < 1000")"
    # "All hosts" over fifty host-years: --advise and every view of the explorer, query to painted.
    v=$(bench bench_views BM_AdviseFiftyHostYears/$which/min_time:2.000/real_time real_time)
    row "--advise --all-hosts, fifty host-years, $be (ms)" "$v" "" "< 1000 ms" "$([ "$v" != nan ] && check "$v < 1000")"
    for view in Usage Heatmap PoolSizing Trend Users; do
        v=$(bench bench_views BM_AllHosts${view}FiftyHostYears/$which/min_time:2.000/real_time real_time)
        row "All hosts $view view, fifty host-years, $be (ms)" "$v" "" "< 1000 ms" "$([ "$v" != nan ] && check "$v < 1000")"
    done
done
exit 0

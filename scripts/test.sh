#!/usr/bin/env bash
# Installs, builds and runs every test in two builds. The plain one (GCC, the compiler of the
# README's first command) builds the program and the tests labelled "plain": the real program on
# a virtual display, the report in a real browser, what instrumentation would change (a peak of
# memory), the Debian package of this build in a throwaway root. The sanitizer one (Clang, AddressSanitizer and UBSan) builds and runs every other test.
# Each stage says how long it took; each pass ends with its ten slowest tests, so a slow test is
# seen when it lands.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
# Tests spend most of their time waiting on the processes and servers they start: two per core
# keep the cores busy (a pass took 99 s at one per core, 59 s at two).
test_jobs=$((2 * jobs))
# A missing server or tool (PostgreSQL, faketime, chromium, strace, promtool) fails the run
# instead of skipping the tests that need it.
export CI=true

stage() { echo "== $1: $(($(date +%s) - $2)) s"; }

# The pass, then its ten slowest tests from CTest's own record of the run.
pass() {
  local build=$1
  shift
  local status=0
  ctest --test-dir "$build" --output-on-failure -j"$test_jobs" "$@" || status=$?
  echo "Slowest tests of $(basename "$build"):"
  python3 - "$build/Testing/Temporary/LastTest.log" <<'EOF' || true
import re, sys
times, name = [], None
for line in open(sys.argv[1], errors="replace"):
    m = re.match(r'\d+/\d+ Test: (\S+)$', line.rstrip())
    if m:
        name = m.group(1)
    m = re.match(r'Test time = +([0-9.]+) sec', line)
    if m and name:
        times.append((float(m.group(1)), name))
        name = None
for seconds, test in sorted(times, reverse=True)[:10]:
    print(f"  {seconds:8.1f} s  {test}")
EOF
  return $status
}

# The plain pass in UTC whatever the machine's zone (the sanitizer pass sets its own below).
export TZ=UTC
t=$(date +%s)
bash "$root/scripts/deps.sh"
stage "packages" "$t"

# -O1 and line tables only (the tests' own files -O0, cmake/Precompiled.cmake): the tests need no
# more for their backtraces, and the build, most of the wait, takes half the time of -O2. No
# benchmarks: no test runs them (scripts/bench.sh builds its own).
flags=(-DSEATWATCH_BENCH=OFF -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG")

# Building every test twice was half of the whole run: the plain build builds only what its
# pass runs.
t=$(date +%s)
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${flags[@]}" >/dev/null
cmake --build "$root/build" -j"$jobs" --target seatwatch_plain_tests
stage "plain build" "$t"
t=$(date +%s)
pass "$root/build" -L plain
stage "plain pass" "$t"

# The sanitizers' usual setting, built by Clang: GCC's instrumented code generation took two
# thirds of the whole run's build time. The build leaves out the tests labelled "once".
t=$(date +%s)
bash "$root/scripts/build.sh" "$root/build-asan" -DCMAKE_CXX_COMPILER=clang++ -DSEATWATCH_SANITIZE=ON "${flags[@]}"
stage "sanitizer build" "$t"
t=$(date +%s)
# Qt and fontconfig keep caches until exit on purpose; leak reports there are noise. This pass
# runs in a zone with summer time, the plain one in UTC: a fault that only a zone's offset
# shows (a time read as local in one place and as UTC in another) cannot hide in both.
TZ=Europe/Berlin ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  pass "$root/build-asan" -LE once
stage "sanitizer pass" "$t"

#!/usr/bin/env bash
# Installs, builds and runs every test: the normal build (with the smoke test on a virtual
# display), then the whole suite again in a build with AddressSanitizer and UBSan.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
bash "$root/scripts/deps.sh"

# Line tables only: the tests need no more for their backtraces, and full debug information
# makes the build a fifth slower.
bash "$root/scripts/build.sh" "$root/build" -DSEATWATCH_BENCH=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
ctest --test-dir "$root/build" --output-on-failure -j"$jobs"

# -O1 and line tables only: the sanitizers' usual setting, and the build takes a third less time.
bash "$root/scripts/build.sh" "$root/build-asan" -DSEATWATCH_SANITIZE=ON -DSEATWATCH_BENCH=OFF \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
# Qt and fontconfig keep caches until exit on purpose; leak reports there are noise.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j"$jobs"

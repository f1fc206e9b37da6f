#!/usr/bin/env bash
# Installs what Seatwatch needs on Debian 12 (run as root).
#   scripts/deps.sh        everything: build, run, every test and the benchmarks
#   scripts/deps.sh demo   only what building the program and the collector and showing them
#                          on a virtual display take (the demo command)
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends \
  build-essential cmake ninja-build pkg-config \
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libsqlite3-dev libpq-dev libgl1-mesa-dev \
  xvfb xauth xdotool x11-apps x11-utils imagemagick \
  fonts-liberation fonts-dejavu-core procps >/dev/null
[ "${1:-}" = demo ] && exit 0

# The tests' real servers and tools, and the benchmarks (chromium renders the monthly report's
# HTML in tests/planning).
apt-get install -y -qq --no-install-recommends \
  postgresql libbenchmark-dev time strace systemd python3 passwd util-linux faketime chromium >/dev/null
# The benchmarks run the explorer's statements alone in the back ends' command-line tools.
apt-get install -y -qq --no-install-recommends sqlite3 postgresql-client >/dev/null

# promtool (checks the collector's metrics file) comes with Debian's prometheus package. Its
# server must never start here: a policy-rc.d guard holds off the start during the install,
# and the unit is disabled so no boot starts it either.
if ! command -v promtool >/dev/null; then
  guard=/usr/sbin/policy-rc.d
  if [ ! -e "$guard" ]; then
    printf '#!/bin/sh\nexit 101\n' >"$guard"
    chmod 755 "$guard"
    trap 'rm -f "$guard"' EXIT
  fi
  apt-get install -y -qq --no-install-recommends prometheus >/dev/null
  systemctl disable prometheus >/dev/null 2>&1 || true
fi

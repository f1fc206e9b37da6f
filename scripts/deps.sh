#!/usr/bin/env bash
# Installs what Seatwatch needs on Debian 12 (run as root).
#   scripts/deps.sh        everything: build, run, every test and the benchmarks
#   scripts/deps.sh demo   only what building the program and the collector and showing them
#                          on a virtual display take (the demo command); the build's configure
#                          step needs seatwatchd's libraries too, though the demo does not build it
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive

demo_packages=(build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libsqlite3-dev libpq-dev libgl1-mesa-dev
  xvfb xauth xdotool x11-apps x11-utils imagemagick
  fonts-liberation fonts-dejavu-core procps
  libmicrohttpd-dev libsystemd-dev libcrypt-dev)
# The tests' real servers and tools, and the benchmarks (chromium renders the monthly report's
# HTML in tests/planning; the explorer's statements are timed alone in sqlite3 and psql;
# promtool, from Debian's prometheus package, checks the collector's metrics file; curl and
# openssl fetch seatwatchd's pages over HTTP and TLS). Clang and
# its sanitizer runtime build the sanitizer build: its instrumented code takes Clang a third
# of the time GCC needs. lld links both builds' programs, six times as fast as the system linker.
# scripts/package.sh packs with debhelper and makes the man pages with
# help2man; the package's test checks it with lintian, brings up the loopback of its own
# network namespace (iproute2) and asks the service with curl.
test_packages=(postgresql libbenchmark-dev time strace systemd python3 passwd util-linux faketime chromium
  sqlite3 postgresql-client prometheus clang libclang-rt-14-dev lld
  debhelper dpkg-dev help2man lintian iproute2 curl openssl)
packages=("${demo_packages[@]}")
[ "${1:-}" = demo ] || packages+=("${test_packages[@]}")

# Nothing to do when every package is installed: apt-get update alone takes half a minute.
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null | grep -qx installed || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

# prometheus's server must never start here: a policy-rc.d guard holds off the start during
# the install, and the unit is disabled so no boot starts it either.
guard=/usr/sbin/policy-rc.d
if [ ! -e "$guard" ]; then
  printf '#!/bin/sh\nexit 101\n' >"$guard"
  chmod 755 "$guard"
  trap 'rm -f "$guard"' EXIT
fi
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
if [[ " ${missing[*]} " == *" prometheus "* ]]; then
  systemctl disable prometheus >/dev/null 2>&1 || true
fi

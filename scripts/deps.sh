#!/usr/bin/env bash
# Installs everything Seatwatch needs to build, run and test on Debian 12 (run as root).
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends \
  build-essential cmake ninja-build pkg-config \
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libgl1-mesa-dev \
  postgresql \
  libbenchmark-dev \
  xvfb xauth xdotool x11-apps x11-utils imagemagick \
  fonts-liberation fonts-dejavu-core \
  procps time strace python3 >/dev/null

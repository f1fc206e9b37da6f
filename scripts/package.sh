#!/usr/bin/env bash
# Builds the seatwatch Debian package and prints its path on the last line:
#   scripts/package.sh [--build DIR] [--version VERSION] [--out DIR]
# --build packs that build (the test suite passes its own); without it a Release build is made
# in build-release/. The version is the one the programs print, unless --version raises it.
# The package goes to --out, by default the build folder. Everything else goes to stderr.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build='' version='' out=''
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$2; shift 2 ;;
    --version) version=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    *) echo "usage: scripts/package.sh [--build DIR] [--version VERSION] [--out DIR]" >&2; exit 2 ;;
  esac
done
if [ -z "$build" ]; then
  # Debian's hardening flags, as a package built by Debian's own tools gets them.
  flags() { (cd "$root" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"); }
  build=$root/build-release
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSEATWATCH_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" >&2
fi
build=$(cd "$build" && pwd)
cmake --build "$build" --target seatwatch_package_files >&2
version=${version:-$("$build/src/collector/getLicData" --version | awk '{print $2}')}
out=$(mkdir -p "${out:-$build}" && cd "${out:-$build}" && pwd)

# debhelper works in a folder of its own, beside the build, never in the sources.
work=$(mktemp -d "$build/package.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -r "$root/dist/debian" "$work/debian"
commit=$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)
when=$(git -C "$root" log -1 --format=%aD 2>/dev/null || date -R)
{
  echo "seatwatch ($version) bookworm; urgency=medium"
  echo
  echo "  * Built from commit $commit."
  echo
  echo " -- $(sed -n 's/^Maintainer: //p' "$work/debian/control")  $when"
} >"$work/debian/changelog"
(cd "$work" && SEATWATCH_BUILD="$build" SEATWATCH_OUT="$out" debian/rules binary) >&2

deb=$out/seatwatch_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "package.sh: $deb was not made" >&2; exit 1; }
echo "$deb"

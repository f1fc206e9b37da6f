#!/usr/bin/env bash
# The Debian package as an administrator meets it, never installed on this machine: packs this
# build twice (the second with a raised version), runs lintian on the first, and hands both to
# package_life.sh, which installs, upgrades, removes and purges them in a throwaway root (an
# overlay of this machine's root in a private mount and network namespace).
# Usage: tst_package.sh <source-dir> <build-dir>   (root; exit code 77: skipped)
set -euo pipefail
src=$1
build=$2
# shellcheck source-path=SCRIPTDIR source=check.sh
. "$src/tests/dist/check.sh"

skip() {
  # CI installs and runs everything: there a missing tool fails the test.
  if [ "${CI:-}" = true ]; then
    echo "FAIL: $*"
    exit 1
  fi
  echo "SKIP: $*"
  exit 77
}
[ "$(id -u)" = 0 ] || skip "needs root for the throwaway root's mounts"
for tool in dh lintian help2man unshare setpriv strace python3 ip curl promtool; do
  command -v "$tool" >/dev/null || skip "$tool is missing (scripts/deps.sh installs it)"
done

tmp=$(mktemp -d /tmp/seatwatch-package.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
v1=$(bash "$src/scripts/package.sh" --build "$build" --out "$tmp/v1" 2>"$tmp/package.log") ||
  { cat "$tmp/package.log"; exit 1; }
# With the overrides shown, lintian would fail on the overridden error too: errors are read
# from its report instead.
lintian --show-overrides --display-level '>=warning' --fail-on none "$v1" >"$tmp/lintian.log" 2>&1 &
lintian=$!
version=$(dpkg-deb -f "$v1" Version)
v2=$(bash "$src/scripts/package.sh" --build "$build" --out "$tmp/v2" --version "$version+1" 2>"$tmp/package.log") ||
  { cat "$tmp/package.log"; exit 1; }
check "the second package's version is higher" dpkg --compare-versions "$(dpkg-deb -f "$v2" Version)" gt "$version"

unshare --mount --net --propagation private bash "$src/tests/dist/package_life.sh" "$src" "$tmp" "$v1" "$v2" ||
  failures=$((failures + 1))
check "nothing was installed on this machine" sh -c '! dpkg-query -W seatwatch >/dev/null 2>&1 && test ! -e /usr/lib/sysusers.d/seatwatch.conf'

# lintian: no error, and no override but the program folder's; every warning is explained in
# docs/install.md.
wait "$lintian" || { fail "lintian did not run:"; cat "$tmp/lintian.log"; }
if grep '^E:' "$tmp/lintian.log"; then fail "lintian reports the errors above"; fi
if grep '^O:' "$tmp/lintian.log" | grep -v ' dir-or-file-in-opt '; then fail "lintian overrides more than dir-or-file-in-opt (above)"; fi
for tag in $(sed -n 's/^W: seatwatch[^:]*: \([a-z0-9-]*\).*/\1/p' "$tmp/lintian.log" | sort -u); do
  check "lintian's warning $tag is explained in docs/install.md" grep -q "$tag" "$src/docs/install.md"
done
[ "$failures" = 0 ] || exit 1
echo "package ok: $(basename "$v1") installed, upgraded to $(dpkg-deb -f "$v2" Version), removed and purged"

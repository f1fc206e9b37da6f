#!/usr/bin/env bash
# Checks the Windows half of ending a command's whole process tree (src/util/ProcessGroup.cpp,
# src/util/ProcessJob.cpp) from Linux, where there is no Qt for Windows:
#   1. compiles ProcessGroup.cpp and LicCommand.cpp for Windows with mingw-w64 against the
#      Linux Qt headers (syntax only: nothing links without Qt for Windows);
#   2. builds tests/windows/processjob_check.cpp (Qt-free) with ProcessJob.cpp and runs it
#      under Wine in a throwaway prefix: real processes, a real job, a grandchild that must end.
# Not part of CTest or CI. Needs: apt-get install g++-mingw-w64-x86-64-posix wine64 wine
# Usage: scripts/check-windows.sh     (exit 0 when every check passed)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cxx=x86_64-w64-mingw32-g++-posix
for tool in "$cxx" wine wineserver; do
    command -v "$tool" >/dev/null || { echo "missing $tool: apt-get install g++-mingw-w64-x86-64-posix wine64 wine" >&2; exit 2; }
done
qt=$(dirname "$(find /usr/include -path '*/qt6/QtCore/qprocess.h' -print -quit)")
[ -d "$qt" ] || { echo "Qt 6 headers not found" >&2; exit 2; }

work=$(mktemp -d)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
    [ -d "$WINEPREFIX" ] && wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

echo "== compiling the Windows branches against the Qt headers"
for source in src/util/ProcessGroup.cpp src/collector/LicCommand.cpp; do
    "$cxx" -std=c++17 -Wall -Wextra -Werror -fsyntax-only -I"$root/src" -isystem "$(dirname "$qt")" -isystem "$qt" \
        "$root/$source"
    echo "ok   $source"
done

echo "== job object checks under Wine"
"$cxx" -std=c++17 -O1 -Wall -Wextra -Werror -municode -static -I"$root/src" \
    "$root/tests/windows/processjob_check.cpp" "$root/src/util/ProcessJob.cpp" -o "$work/processjob_check.exe"
timeout 300 wine wineboot --init >/dev/null 2>&1
(cd "$work" && timeout 300 wine ./processjob_check.exe)

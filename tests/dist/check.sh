# shellcheck shell=bash
# fail and check for the package test's scripts: each failed expectation is named and
# counted in $failures, and the test goes on, so one run names every broken one.
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# check <what> <command...>: one named expectation.
check() {
  local what=$1
  shift
  "$@" || fail "$what"
}

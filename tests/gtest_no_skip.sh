#!/bin/bash
# Runs the tests of a test program that the filter names, where everything they need is
# there: a test that skips has lost what it tests, so a skip fails the run as a failure
# does, and so does a filter that names no test.
#
#   tests/gtest_no_skip.sh PROGRAM GTEST_FILTER
set -uo pipefail
program=$1 filter=$2
log=$(mktemp)
"$program" --gtest_filter="$filter" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
if [ "$status" -eq 0 ] && grep -q '^\[  SKIPPED \] .*(' "$log"; then
    echo "gtest_no_skip: these tests skipped where they have every device they need:" >&2
    grep '^\[  SKIPPED \] .*(' "$log" >&2
    status=1
fi
if [ "$status" -eq 0 ] && ! grep -q '^\[  PASSED  \] [1-9]' "$log"; then
    echo "gtest_no_skip: no test of $program matches $filter" >&2
    status=1
fi
rm -f "$log"
exit "$status"

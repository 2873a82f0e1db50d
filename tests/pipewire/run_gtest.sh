#!/bin/bash
# Runs JACK end-to-end tests over PipeWire's JACK in place of jackd: each private server
# is a PipeWire daemon of the test's own (its dummy driver; tests/e2e/test_processes.h),
# in a runtime folder of this run's own, and the test program and its children (the
# simulator, zelvar-ctl) run under pw-jack, which puts PipeWire's libjack before the
# system's for them alone. The machine's own JACK library stays as it is. None of the
# tests may skip (tests/gtest_no_skip.sh). Exit 77, with the reason: PipeWire is missing.
#
#   tests/pipewire/run_gtest.sh PROGRAM GTEST_FILTER
set -uo pipefail
for p in pipewire pw-jack; do
    command -v "$p" >/dev/null || { echo "SKIPPED: no $p here (make deps installs pipewire and pipewire-jack)"; exit 77; }
done
runtime=$(mktemp -d -t zelvar-pipewire.XXXXXX)
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime ZELVAR_TEST_JACK=pipewire
unset PIPEWIRE_REMOTE PIPEWIRE_RUNTIME_DIR PIPEWIRE_CORE
pw-jack "$(dirname "$0")/../gtest_no_skip.sh" "$@"

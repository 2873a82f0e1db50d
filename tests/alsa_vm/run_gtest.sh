#!/bin/bash
# Runs a test program's ALSA tests inside the machine of scripts/alsa_vm.sh, where the
# kernel has every device they ask for: a test that skips there has lost what it tests,
# so a skip fails the run as a failure does.
#
#   tests/alsa_vm/run_gtest.sh PROGRAM GTEST_FILTER
#
# The tests of a card's port use the first serial MIDI card (ZELVAR_TEST_ALSA_DEVICE,
# unless the caller named another); those of the panel on a card put the simulated unit
# behind the second, at the cable's far end.
set -uo pipefail
program=$1 filter=$2
[ -e /dev/snd/seq ] || { echo "run_gtest: no /dev/snd/seq in the VM: snd-seq did not load" >&2; exit 1; }
export ZELVAR_TEST_ALSA_DEVICE=${ZELVAR_TEST_ALSA_DEVICE:-Serial MIDI (UART16550A)}
# The two cards joined by the cable (scripts/alsa_vm.sh -u), and where the first is
# unplugged and plugged in again: its driver's folder and its device's name.
serial=/sys/bus/platform/drivers/snd_serial_u16550
if [ -e "$serial/snd_serial_u16550.0" ]; then
    export ZELVAR_TEST_ALSA_CABLE="Serial MIDI (UART16550A)" ZELVAR_TEST_ALSA_UNPLUG="$serial:snd_serial_u16550.0"
fi
log=$(mktemp)
"$program" --gtest_filter="$filter" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
if [ "$status" -eq 0 ] && grep -q '^\[  SKIPPED \] .*(' "$log"; then
    echo "run_gtest: these tests skipped in the VM, which has every device they need:" >&2
    grep '^\[  SKIPPED \] .*(' "$log" >&2
    status=1
fi
if [ "$status" -eq 0 ] && ! grep -q '^\[  PASSED  \] [1-9]' "$log"; then
    echo "run_gtest: no test of $program matches $filter" >&2
    status=1
fi
rm -f "$log"
exit "$status"

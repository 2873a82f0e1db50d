#!/bin/bash
# Runs a test program's ALSA tests inside the machine of scripts/alsa_vm.sh, where the
# kernel has every device they ask for, so that none may skip (tests/gtest_no_skip.sh).
#
#   tests/alsa_vm/run_gtest.sh PROGRAM GTEST_FILTER
#
# The tests of a card's port use the first serial MIDI card (ZELVAR_TEST_ALSA_DEVICE,
# unless the caller named another); those of the panel on a card put the simulated unit
# behind the second, at the cable's far end.
set -uo pipefail
[ -e /dev/snd/seq ] || { echo "run_gtest: no /dev/snd/seq in the VM: snd-seq did not load" >&2; exit 1; }
export ZELVAR_TEST_ALSA_DEVICE=${ZELVAR_TEST_ALSA_DEVICE:-Serial MIDI (UART16550A)}
# The two cards joined by the cable (scripts/alsa_vm.sh -u), and where the first is
# unplugged and plugged in again: its driver's folder and its device's name.
serial=/sys/bus/platform/drivers/snd_serial_u16550
if [ -e "$serial/snd_serial_u16550.0" ]; then
    export ZELVAR_TEST_ALSA_CABLE="Serial MIDI (UART16550A)" ZELVAR_TEST_ALSA_UNPLUG="$serial:snd_serial_u16550.0"
fi
exec "$(dirname "$0")/../gtest_no_skip.sh" "$@"

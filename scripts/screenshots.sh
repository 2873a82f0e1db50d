#!/usr/bin/env bash
# Makes the README's and the metainfo's screenshots from the current build: the real
# window, connected to the simulated unit over a private JACK server, grabbed offscreen
# one tab at a time into docs/screenshots/.
#
#   scripts/screenshots.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")/.." && pwd)
out=$here/docs/screenshots
state=$here/scripts/screenshots/unit.state
cmake --build "$build" --target zelvar-screenshot zelvar-sim >/dev/null

pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
}
trap cleanup EXIT INT TERM

# A server of its own, so that a running session is not disturbed.
server=zelvar-${ZELVAR_TEST_SLOT:-shots}-manual
jackd -n "$server" --no-realtime -d dummy -r 48000 -p 256 >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do
    JACK_DEFAULT_SERVER=$server JACK_NO_START_SERVER=1 jack_lsp >/dev/null 2>&1 && break
    sleep 0.1
done

# Grabs the tabs the unit opens, with the simulated unit started with the given options
# (after --drift-hour, which also grabs the drift plot with an hour of measurements).
shoot() {
    local grab_options=()
    [ "${1-}" = --drift-hour ] && { grab_options+=(--drift-hour); shift; }
    coproc SIM { exec "$build/zelvar-sim" --backend jack --server "$server" "$@"; }
    local sim=$SIM_PID
    local line
    read -r -u "${SIM[0]}" line
    [ "$line" = ready ] || { echo "the simulated unit did not come up" >&2; exit 1; }
    QT_QPA_PLATFORM=offscreen "$build/zelvar-screenshot" --server "$server" --out "$out" "${grab_options[@]}"
    kill "$sim" 2>/dev/null || true
    wait "$sim" 2>/dev/null || true
}

# A unit set up as in a machine room, so that the window has something to show; then a
# unit that answers from its boot loader, for the firmware tab.
shoot --drift-hour --state "$state" --tc-run
shoot --opcode 02 --firmware none

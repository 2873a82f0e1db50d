#!/usr/bin/env bash
# Runs the panel against the simulated unit over JACK. Uses the JACK server that is
# already running, if any; otherwise starts a private one with the dummy driver and
# stops it again when the panel closes.
set -euo pipefail
build=${1:-build}
pids=()
# Stops what this script started, the last started first: the simulated unit leaves the
# JACK server before the server stops.
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
}
trap cleanup EXIT INT TERM

if JACK_NO_START_SERVER=1 jack_lsp >/dev/null 2>&1; then
    echo "using the running JACK server"
else
    # One fixed name: a server that died uncleanly keeps its slot in JACK's registry until a
    # server of the same name starts again.
    export JACK_DEFAULT_SERVER="zelvar-demo"
    jack_log=$(mktemp -t zelvar-demo-jackd.XXXXXX)
    jackd -n "$JACK_DEFAULT_SERVER" --no-realtime -d dummy -r 48000 -p 256 >"$jack_log" 2>&1 &
    pids+=($!)
    up=""
    for _ in $(seq 50); do
        JACK_NO_START_SERVER=1 jack_lsp >/dev/null 2>&1 && { up=1; break; }
        kill -0 "${pids[-1]}" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$up" ]; then
        echo "the JACK server $JACK_DEFAULT_SERVER did not start; jackd said:" >&2
        cat "$jack_log" >&2
        if grep -q "Too many servers" "$jack_log"; then
            echo "JACK's registry of running servers is full (8 a machine): stop jackd processes you do" >&2
            echo "not need; a registry left full by killed servers is freed by 'rm -f /dev/shm/jack*'" >&2
            echo "while no JACK server runs." >&2
        fi
        rm -f "$jack_log"
        exit 1
    fi
    rm -f "$jack_log"
    echo "started a private JACK server: $JACK_DEFAULT_SERVER"
fi

# The panel, in the background: closing its window ends the demo.
log=$(mktemp -t zelvar-demo-panel.XXXXXX.log)
# The maker's firmware image is not part of this repository: the firmware tab gets a test
# image, and says so. The demo's panel opens a window of its own, beside a panel that may
# run in the session for a real unit.
"$build/zelvar-panel" --backend jack --new-instance --firmware-image "$(dirname "$0")/../tests/data/firmware-test-image.dat" \
    2>"$log" &
panel=$!
pids+=($panel)

cat <<EOT

The window shows the panel; this terminal is the simulated unit's front panel.
In the window, open the device list and pick "zelvar HD". Then type a control line
here and watch the window follow, for example:
    set 3 2      the HD standard group 2 (1080p) on the unit's own panel
    recall 3     recall profile 3
    lock 6       the unit reports that it lost the audio reference
    tc stop      the time code generator stops (tc start: it runs again)
help lists the control lines; quit switches the unit off. Close the window to end the
demo. (The panel's messages go to $log.)

EOT

# The simulated unit, in its default state with its time code generator running on the
# time of day, reading this terminal. The demo ends when the window closes (or when the
# unit is switched off with quit).
"$build/zelvar-sim" --backend jack ${JACK_DEFAULT_SERVER:+--server "$JACK_DEFAULT_SERVER"} --tc-run <&0 &
pids+=($!)
wait -n "$panel" "${pids[-1]}" || true

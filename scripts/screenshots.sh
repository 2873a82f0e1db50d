#!/usr/bin/env bash
# Makes the README's and the metainfo's screenshots from the current build: the real
# window, connected to the simulated unit over a private JACK server, grabbed offscreen
# one tab at a time into docs/screenshots/; then the whole window in each state of its
# indicators into docs/screenshots/states/.
#
#   scripts/screenshots.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")/.." && pwd)
out=$here/docs/screenshots
state=$here/scripts/screenshots/unit.state
cmake --build "$build" --target zelvar-screenshot zelvar-sim >/dev/null

. "$here/scripts/started_processes.sh"
work=$(mktemp -d)
trap 'stop_started; rm -rf "$work"' EXIT INT TERM

# A server of its own, so that a running session is not disturbed.
server=zelvar-${ZELVAR_TEST_SLOT:-shots}-manual
jackd -n "$server" --no-realtime -d dummy -r 48000 -p 256 >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do
    JACK_DEFAULT_SERVER=$server JACK_NO_START_SERVER=1 jack_lsp >/dev/null 2>&1 && break
    sleep 0.1
done

# Starts the simulated unit with the given options as the coprocess SIM, and waits until
# its ports are up.
start_unit() {
    coproc SIM { exec "$build/zelvar-sim" --backend jack --server "$server" "$@"; }
    pids+=("$SIM_PID")
    local line
    read -r -u "${SIM[0]}" line
    [ "$line" = ready ] || { echo "the simulated unit did not come up" >&2; exit 1; }
}

stop_unit() {
    local sim=$SIM_PID
    kill "$sim" 2>/dev/null || true
    wait "$sim" 2>/dev/null || true
    forget_started "$sim"
}

# Grabs the tabs the unit opens, with the simulated unit started with the given options
# (after --drift-hour, which also grabs the drift plot with an hour of measurements).
shoot() {
    local grab_options=()
    [ "${1-}" = --drift-hour ] && { grab_options+=(--drift-hour); shift; }
    start_unit "$@"
    QT_QPA_PLATFORM=offscreen "$build/zelvar-screenshot" --server "$server" --out "$out" "${grab_options[@]}"
    stop_unit
}

# A change on the simulated unit's front panel (a control line), once the unit has taken
# it.
front_panel() {
    echo "$*" >&"${SIM[1]}"
    local line=
    read -r -t 10 -u "${SIM[0]}" line || true
    [ "$line" = ok ] || { echo "zelvar-sim: $* -> ${line:-no answer}" >&2; exit 1; }
}

# The grab tool taking orders (--states) on the given JACK server: orders go to the file
# descriptor to_grab, answers come from from_grab.
start_grabbing() {
    rm -f "$work/orders" "$work/answers"
    mkfifo "$work/orders" "$work/answers"
    QT_QPA_PLATFORM=offscreen "$build/zelvar-screenshot" --server "$1" --out "$out/states" --states \
        <"$work/orders" >"$work/answers" &
    grabber=$!
    pids+=("$grabber")
    exec {to_grab}>"$work/orders" {from_grab}<"$work/answers"
}

# An order to the grab tool, and the answer it must give.
order() {
    local expected=$1
    shift
    echo "$*" >&"$to_grab"
    local line=
    read -r -t 60 -u "$from_grab" line || true
    [ "$line" = "$expected" ] || { echo "zelvar-screenshot: $* -> ${line:-no answer}" >&2; exit 1; }
}

stop_grabbing() {
    exec {to_grab}>&- {from_grab}<&-
    wait "$grabber"
    forget_started "$grabber"
}

# The whole window in each state of its indicators. Each picture waits for the text that
# shows its state.
shoot_states() {
    mkdir -p "$out/states"
    # A panel started on a JACK server that does not run (the script fails, rather than
    # grab a wrong picture, should one of that name run here).
    local absent=studio
    start_grabbing "$absent"
    order grabbed grab no-jack-server "No JACK server \"$absent\" is running: start it, then open the list again"
    stop_grabbing

    # The machine room's unit with its audio on word clock, so that the audio indicator
    # names a reference; its lock events go out from the start, so that none is lost
    # before the panel has switched them on (the tool connects only after that anyway).
    { cat "$state"; echo "item 9 3"; echo "reporting 1"; } >"$work/states.state"
    start_unit --state "$work/states.state"
    start_grabbing "$server"
    order grabbed grab not-connected "zelvar HD Panel — not connected"
    order connected connect
    order grabbed grab connected "Video: External tri-level, lock not reported yet"
    front_panel lock 3
    order grabbed grab video-locked "Video: locked to External tri-level"
    front_panel lock 4
    order grabbed grab video-lost "Video: lost lock to External tri-level"
    front_panel lock 3
    order grabbed grab video-back "Video: locked to External tri-level"
    front_panel lock 6
    order grabbed grab audio-lost "Audio: lost lock to word clock"
    front_panel lock 5
    order grabbed grab audio-locked "Audio: locked to word clock"
    # Outputs 1-3 switched to SD on the unit's own front panel.
    front_panel set 5 1
    order grabbed grab profile-modified "Profile 2 modified: not saved"
    stop_grabbing
    stop_unit
}

# A unit set up as in a machine room, so that the window has something to show; then a
# unit that answers from its boot loader, for the firmware tab.
shoot --drift-hour --state "$state" --tc-run
shoot --opcode 02 --firmware none
shoot_states

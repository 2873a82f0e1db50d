#!/usr/bin/env bash
# Makes the README's and the metainfo's screenshots from the current build: the real
# window, connected to the simulated unit over a private JACK server, grabbed offscreen
# one tab at a time into docs/screenshots/; then the whole window in each state of its
# indicators into docs/screenshots/states/. Then the same in a dark palette, into
# docs/screenshots/dark/ and docs/screenshots/dark/states/.
#
#   scripts/screenshots.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")/.." && pwd)
out=$here/docs/screenshots
state=$here/scripts/screenshots/unit.state
cmake --build "$build" --target zelvar-screenshot zelvar-sim >/dev/null

. "$here/scripts/screenshots/rig.sh"

# Grabs the tabs the unit opens into the given folder in the given palette, with the
# simulated unit started with the given options (after --drift-hour, which also grabs the
# drift plot with an hour of measurements).
shoot() {
    local folder=$1 palette=$2 grab_options=()
    shift 2
    [ "${1-}" = --drift-hour ] && { grab_options+=(--drift-hour); shift; }
    start_unit "$@"
    QT_QPA_PLATFORM=offscreen "$build/zelvar-screenshot" --server "$server" --out "$folder" --palette "$palette" \
        "${grab_options[@]}"
    stop_unit
}

# The whole window in each state of its indicators, into the given folder in the given
# palette. Each picture waits for the text that shows its state.
shoot_states() {
    local folder=$1 palette=$2
    mkdir -p "$folder"
    # A panel started on a JACK server that does not run (the script fails, rather than
    # grab a wrong picture, should one of that name run here).
    local absent=studio
    start_grabbing "$absent" "$folder" "$palette"
    order grabbed grab no-jack-server "No JACK server \"$absent\" is running: start it, then open the list again"
    stop_grabbing

    # The machine room's unit with its audio on word clock, so that the audio indicator
    # names a reference; its lock events go out from the start, so that none is lost
    # before the panel has switched them on (the tool connects only after that anyway).
    { cat "$state"; echo "item 9 3"; echo "reporting 1"; } >"$work/states.state"
    start_unit --state "$work/states.state"
    start_grabbing "$server" "$folder" "$palette"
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

# In each palette: a unit set up as in a machine room, so that the window has something
# to show; then a unit that answers from its boot loader, for the firmware tab; then the
# states.
for palette in light dark; do
    folder=$out
    [ "$palette" = light ] || folder=$out/$palette
    shoot "$folder" "$palette" --drift-hour --state "$state" --tc-run
    shoot "$folder" "$palette" --opcode 02 --firmware none
    shoot_states "$folder/states" "$palette"
done

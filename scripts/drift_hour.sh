#!/usr/bin/env bash
# The drift plot after an hour of real running: the panel beside the simulated unit over
# a private JACK server, its generator started at 00:00:00:00 (hours off the time of day),
# jammed to the system time after 10 minutes, stopped for a minute at half time (so that it
# runs a minute behind from then on), jammed again at 45 minutes; then the Timecode tab with
# the last hour in its plot, into docs/screenshots/timecode-drift-hour.png. The instants
# scale with MINUTES (default 60), for a quick look at a shorter run.
#
#   scripts/drift_hour.sh [BUILD_DIR] [MINUTES]
set -euo pipefail
build=${1:-build}
minutes=${2:-60}
here=$(cd "$(dirname "$0")/.." && pwd)
out=$here/docs/screenshots
state=$here/scripts/screenshots/unit.state
cmake --build "$build" --target zelvar-screenshot zelvar-sim >/dev/null

. "$here/scripts/screenshots/rig.sh"

total=$((minutes * 60))
# Waits until `fraction` (a number of sixtieths) of the run has passed since its start.
start=$SECONDS
until_sixtieths() {
    local due=$((start + total * $1 / 60))
    while [ "$SECONDS" -lt "$due" ]; do sleep 1; done
}

start_unit --state "$state"
start_grabbing "$server" "$out"
order connected connect
order shown tab tab_timecode
order chosen choose drift_span 1
front_panel tc start
until_sixtieths 10
order clicked click jam_systime_button
echo "$(date +%T) jammed to the system time"
until_sixtieths 30
front_panel tc stop
echo "$(date +%T) the generator stopped"
until_sixtieths 31
front_panel tc start
echo "$(date +%T) the generator runs again, a minute behind"
until_sixtieths 45
order clicked click jam_systime_button
echo "$(date +%T) jammed to the system time again"
until_sixtieths 60
order grabbed grab timecode-drift-hour "zelvar HD Panel — #0712 connected"
stop_grabbing
stop_unit
echo "$out/timecode-drift-hour.png"

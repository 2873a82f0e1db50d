# Sourced by the scripts that start the panel's world (a JACK server, the simulated unit,
# the panel): each process started is added to pids, and stop_started ends them, the
# last started first, so that the simulated unit leaves the JACK server before the server
# stops.
pids=()
stop_started() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
}

# Drops a process that has been ended and waited for from pids.
forget_started() {
    local kept=() pid
    for pid in "${pids[@]}"; do [ "$pid" = "$1" ] || kept+=("$pid"); done
    pids=("${kept[@]}")
}

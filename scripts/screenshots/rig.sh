# Sourced by the screenshot scripts: a private JACK server, the simulated unit as the
# coprocess SIM, and the grab tool taking orders (zelvar-screenshot --states). Needs
# build, here and out set; started processes end with the script.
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

# A change on the simulated unit's front panel (a control line), once the unit has taken
# it.
front_panel() {
    echo "$*" >&"${SIM[1]}"
    local line=
    read -r -t 10 -u "${SIM[0]}" line || true
    [ "$line" = ok ] || { echo "zelvar-sim: $* -> ${line:-no answer}" >&2; exit 1; }
}

# The grab tool taking orders (--states) on the given JACK server, its pictures into the
# given folder (default: the states folder), in the given palette (default: light):
# orders go to the file descriptor to_grab, answers come from from_grab.
start_grabbing() {
    rm -f "$work/orders" "$work/answers"
    mkfifo "$work/orders" "$work/answers"
    QT_QPA_PLATFORM=offscreen "$build/zelvar-screenshot" --server "$1" --out "${2:-$out/states}" --states \
        --palette "${3:-light}" \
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

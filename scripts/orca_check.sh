#!/usr/bin/env bash
# Runs the Orca screen reader against the panel, headless, and prints what Orca speaks for
# each step of a keyboard session: the device list, the connection, a lock loss, Ctrl+Tab
# to each tab, and the loss of the unit.
#
#   scripts/orca_check.sh [--check] [BUILD_DIR]
#
# With --check it also fails (exit 1) unless Orca said each of the things a listener must
# hear (the device list's choice, the connection, the lock loss, the tab reached, the
# loss of the unit), wherever in the session it said them.
# Everything runs in a world of its own: an X server (Xvfb), a D-Bus session with the
# accessibility bus, speech-dispatcher speaking into libao's null driver, a private JACK
# server with the simulated unit, and a home of its own for Orca's, speech-dispatcher's and
# the panel's settings. The steps' speech is printed as
#     == STEP name
#     'what Orca said'
# and Orca's whole debug log is kept as ORCA_LOG (default: a file in the temporary home,
# removed at the end). Exit 77 when a program it needs is missing, 1 when a step cannot be
# taken (the window did not come up, the unit did not answer).
set -euo pipefail

if [ "${1-}" = --check ]; then
    export ORCA_CHECK_EXPECT=1
    shift
fi
if [ "${1-}" = --inside ]; then
    inside=1
    shift
fi
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)

missing() {
    echo "orca_check: $1 is missing ($2)" >&2
    exit 77
}

if [ -z "${inside-}" ]; then
    for tool in orca Xvfb dbus-run-session speech-dispatcher xdotool jackd jack_lsp; do
        command -v "$tool" >/dev/null || missing "$tool" "Debian: orca xvfb dbus-x11 speech-dispatcher xdotool jackd2"
    done
    [ -x /usr/libexec/at-spi-bus-launcher ] || missing at-spi-bus-launcher "Debian: at-spi2-core"
    /usr/bin/python3 -c "import pyatspi" 2>/dev/null || missing pyatspi "Debian: python3-pyatspi"
    [ -x "$build/zelvar-panel" ] && [ -x "$build/zelvar-sim" ] || missing "the panel or the simulated unit" "build first"

    world=$(mktemp -d -t zelvar-orca.XXXXXX)
    xvfb_pid=""
    cleanup_outside() {
        [ -n "$xvfb_pid" ] && { kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; }
        rm -rf "$world"
    }
    trap cleanup_outside EXIT INT TERM
    # A display of its own: Xvfb picks a free number and writes it to the pipe.
    exec {display_fd}<> <(:)
    Xvfb -displayfd "$display_fd" -screen 0 1280x1024x24 -nolisten tcp >"$world/xvfb.log" 2>&1 &
    xvfb_pid=$!
    read -r -t 10 -u "$display_fd" display || { echo "orca_check: Xvfb did not start" >&2; cat "$world/xvfb.log" >&2; exit 1; }
    exec {display_fd}<&-
    export DISPLAY=":$display"
    export HOME="$world/home" XDG_CONFIG_HOME="$world/home/.config" XDG_DATA_HOME="$world/home/.local/share"
    export XDG_CACHE_HOME="$world/home/.cache" XDG_RUNTIME_DIR="$world/run"
    mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    export ORCA_CHECK_WORLD=$world
    status=0
    dbus-run-session -- "$0" --inside "$build" || status=$?
    exit "$status"
fi

# --- Inside the D-Bus session.
world=$ORCA_CHECK_WORLD
orca_log=${ORCA_LOG:-$world/orca.log}
. "$here/scripts/started_processes.sh"
cleanup() {
    stop_started
    speech-dispatcher --kill >/dev/null 2>&1 || true
}
trap cleanup EXIT INT TERM

# Speech into nothing: libao's null driver, for speech-dispatcher and its espeak-ng module.
echo "default_driver=null" >"$HOME/.libao"
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher"
{
    grep -v '^[[:space:]]*AudioOutputMethod' /etc/speech-dispatcher/speechd.conf
    echo 'AudioOutputMethod "libao"'
    echo 'DefaultModule espeak-ng'
} >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf"

/usr/libexec/at-spi-bus-launcher --launch-immediately >"$world/at-spi.log" 2>&1 &
pids+=($!)

# A private JACK server and the simulated unit, reading its front panel from a pipe.
server="zelvar-${ZELVAR_TEST_SLOT:-orca}-orca"
jackd -n "$server" --no-realtime -d dummy -r 48000 -p 256 >"$world/jackd.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do
    JACK_DEFAULT_SERVER=$server JACK_NO_START_SERVER=1 jack_lsp >/dev/null 2>&1 && break
    sleep 0.1
done
mkfifo "$world/front-panel"
"$build/zelvar-sim" --backend jack --server "$server" <"$world/front-panel" >"$world/sim.log" 2>&1 &
pids+=($!)
exec {front_panel}>"$world/front-panel"
for _ in $(seq 50); do grep -q '^ready' "$world/sim.log" && break; sleep 0.1; done
grep -q '^ready' "$world/sim.log" || { echo "orca_check: the simulated unit did not come up" >&2; cat "$world/sim.log" >&2; exit 1; }
front() { echo "$*" >&"$front_panel"; }

# Orca first, so that it meets the window as it appears.
orca --replace --debug-file "$orca_log" >"$world/orca.out" 2>&1 &
orca_pid=$!
pids+=($orca_pid)
for _ in $(seq 100); do grep -q 'SPEECH OUTPUT' "$orca_log" 2>/dev/null && break; sleep 0.1; done
grep -q 'SPEECH OUTPUT' "$orca_log" 2>/dev/null || { echo "orca_check: Orca did not start speaking" >&2; cat "$world/orca.out" >&2; exit 1; }

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 \
    "$build/zelvar-panel" --backend jack --server "$server" --new-instance \
    --firmware-image "$here/tests/data/firmware-test-image.dat" >"$world/panel.log" 2>&1 &
pids+=($!)
window=""
for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name 'zelvar HD Panel' 2>/dev/null | head -1) && [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "orca_check: the window did not come up" >&2; cat "$world/panel.log" >&2; exit 1; }
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 2

# Orca writes its log through a buffer: the steps are marked by the time they start, and
# the log is read once Orca has ended (and written all of it).
steps=("window opens")
starts=("00:00:00")
now() { date +%H:%M:%S.%6N; }
step() {
    steps+=("$1")
    starts+=("$(now)")
    shift
    "$@"
    sleep "${ORCA_CHECK_PAUSE:-3}"
}
# What Orca said from the time $1 until the time $2, one line each.
speech_between() {
    awk -v from="$1" -v to="$2" '/SPEECH OUTPUT: / && $1 >= from && $1 < to' "$orca_log" |
        sed -n "s/^.*SPEECH OUTPUT: \('.*'\) *{.*$/\1/p"
}
keys() { xdotool key --delay 300 "$@"; }

# The device list comes before the tab row; Down opens it, the first entry is the unit,
# Enter picks it.
step "device list" keys shift+Tab
step "device list opened" keys Down
step "connect" keys Down Return
sleep 2
step "device list after connect" keys Tab shift+Tab
front set 1 2
sleep 1
step "lock loss" front lock 4
step "lock back" front lock 3
step "into the Video tab" keys Tab Tab
step "next radio group" keys Tab
for tab in 1 2 3 4 5; do step "ctrl+tab $tab" keys ctrl+Tab; done
step "loss of the unit" front quit

kill "$orca_pid" 2>/dev/null || true
wait "$orca_pid" 2>/dev/null || true
starts+=("99:99:99")
for ((i = 0; i < ${#steps[@]}; i++)); do
    echo "== ${steps[i]}"
    speech_between "${starts[i]}" "${starts[i + 1]}"
done

# What a listener must have heard.
if [ -n "${ORCA_CHECK_EXPECT-}" ]; then
    heard=$(speech_between "00:00:00" "99:99:99")
    failed=0
    for expected in "'Choose the unit.'" "'0:  zelvar HD.'" "'notification zelvar HD #0712 connected.'" \
        "'notification Video: lost lock to External PAL.'" "'notification Video: locked to External PAL.'" \
        "'Audio panel.'" "'Timecode panel.'" "'Calibration panel.'" "'notification zelvar HD connection lost.'"; do
        grep -qxF "$expected" <<<"$heard" || { echo "orca_check: Orca did not say $expected" >&2; failed=1; }
    done
    # The group's caption once: its box is not said on its own.
    if grep -qxF "'User profiles panel.'" <<<"$heard"; then
        echo "orca_check: Orca said the group box besides the names that carry its caption" >&2
        failed=1
    fi
    exit "$failed"
fi

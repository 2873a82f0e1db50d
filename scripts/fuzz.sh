#!/usr/bin/env bash
# Runs the fuzz targets built in BUILD (make fuzz builds them): each for FUZZ_SECONDS
# (default 60), from its seed corpus (made from the message catalogue) and its growing
# corpus, with its dictionary. Inputs that crash, leak or hang are kept in
# BUILD/findings/TARGET; the script then fails and names them (each belongs in a unit
# test). Prints the executions each target ran.
#
#   scripts/fuzz.sh BUILD [TARGET...]     targets: receive sim-model sim-state-file sim-control
#   FUZZ_JOBS=N     jobs per target, in parallel (default 1)
#   FUZZ_RUNS=N     executions per job instead of a time limit
set -euo pipefail
build=$(cd "${1:?usage: scripts/fuzz.sh BUILD [TARGET...]}" && pwd)
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(receive sim-model sim-state-file sim-control)
src=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-60}
jobs=${FUZZ_JOBS:-1}
export LSAN_OPTIONS="suppressions=$src/tests/sanitizers/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

"$build/zelvar-fuzz-seeds" "$build/seeds"
status=0
for t in "${targets[@]}"; do
    case $t in
        # The controller keeps its state between inputs (no leak check); a longer input adds
        # little but time.
        receive) dict=midi.dict; extra=(-detect_leaks=0 -max_len=2048) ;;
        sim-model) dict=midi.dict; extra=() ;;
        sim-state-file | sim-control) dict=text.dict; extra=() ;;
        *) echo "unknown fuzz target: $t" >&2; exit 2 ;;
    esac
    corpus="$build/corpus/$t"
    findings="$build/findings/$t"
    mkdir -p "$corpus" "$findings"
    if [ -n "${FUZZ_RUNS:-}" ]; then
        limit=(-runs="$FUZZ_RUNS")
        echo "fuzz-$t: $FUZZ_RUNS executions x $jobs job(s)"
    else
        limit=(-max_total_time="$seconds")
        echo "fuzz-$t: $seconds s x $jobs job(s)"
    fi
    rm -f "$findings"/fuzz-*.log
    (cd "$findings" && "$build/fuzz-$t" "${limit[@]}" -dict="$src/fuzz/$dict" "${extra[@]}" \
        -jobs="$jobs" -workers="$jobs" -print_final_stats=1 "$corpus" "$build/seeds/$t" \
        >"$findings/fuzz-run.log" 2>&1) || true
    # With several jobs each writes fuzz-N.log (which fuzz-run.log repeats); with one, the
    # run's own log is all there is.
    logs=("$findings"/fuzz-[0-9]*.log)
    [ -e "${logs[0]}" ] || logs=("$findings/fuzz-run.log")
    runs=$(grep -h "stat::number_of_executed_units" "${logs[@]}" | awk '{s += $2} END {print s + 0}')
    found=$(find "$findings" -maxdepth 1 -name 'crash-*' -o -maxdepth 1 -name 'leak-*' -o -maxdepth 1 -name 'timeout-*' \
            -o -maxdepth 1 -name 'oom-*' | sort)
    echo "fuzz-$t: $runs executions"
    if [ -n "$found" ]; then
        echo "fuzz-$t: findings (make each a unit test):"
        echo "$found" | sed 's/^/  /'
        status=1
    fi
done
exit $status

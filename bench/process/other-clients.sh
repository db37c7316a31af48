#!/usr/bin/env bash
# How often what other programs do wakes the program: its GUI thread's voluntary context switches while an xterm
# changes its title 10 times a second for 10 s, and while 50 keys are typed into that xterm, once with the main window
# shown and once with it closed, beside the same spans with nothing happening. Runs the program of a build on a private
# desktop (Xvfb + openbox, a fresh home); needs Xvfb, openbox, xterm and xdotool.
#   bench/process/other-clients.sh <build-dir>
# SORVEL_BENCH_PROGRAM measures another build's program (to set two builds side by side).
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
program=${SORVEL_BENCH_PROGRAM:-$build/app/sorvel}
probe=$build/bench-tools/sorvel_process_probe
for tool in Xvfb openbox xterm xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 1; }
done
[[ -x $program && -x $probe ]] || { echo "build the targets sorvel and sorvel_process_probe in $build" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        pid=${pids[i]}
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_CACHE_HOME=$work/home/.cache XDG_STATE_HOME=$work/home/.local/state XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER

exec 3>"$work/display"
Xvfb -displayfd 3 -noreset -screen 0 1920x1080x24 -nolisten tcp +extension XTEST +extension XInputExtension \
    >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do
    [[ -s $work/display ]] && break
    sleep 0.1
done
exec 3>&-
[[ -s $work/display ]] || { cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done

# The xterm's shell sets the title as often as asked through one pipe and says when it is done through another; typed
# keys meanwhile are echoed by its terminal.
mkfifo "$work/titles" "$work/titles-done"
xterm -geometry 80x24+1100+100 -e sh -c "while :; do read n <'$work/titles'; i=0; while [ \$i -lt \$n ]; do
    printf '\\033]0;title %d\\007' \$i; sleep 0.1; i=\$((i + 1)); done; echo >'$work/titles-done'; done" \
    >/dev/null 2>&1 &
pids+=($!)
xterm_window=$(xdotool search --sync --onlyvisible --classname xterm | head -n1)

"$probe" wait-grab 30000 >/dev/null &
probe_pid=$!
"$program" >"$work/sorvel.log" 2>&1 &
sorvel=$!
pids+=("$sorvel")
wait "$probe_pid" || { echo "the program did not grab the right button in time" >&2; cat "$work/sorvel.log" >&2; exit 1; }
sleep 3

gui_switches() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$sorvel/task/$sorvel/status"; }
# The GUI thread's switches while the command runs.
switches_during() {
    local before
    before=$(gui_switches)
    "$@"
    echo "$(($(gui_switches) - before))"
}
idle() { sleep 10; }
titles() {
    echo 100 >"$work/titles"
    read -r _ <"$work/titles-done"
    sleep 0.5
}
# 50 lower-case keys and spaces, 100 ms apart, as a quick typist.
keys() {
    xdotool type --delay 100 "the quick brown fox jumps over the lazy dog again n"
    sleep 0.5
}
measure() {
    xdotool windowactivate --sync "$xterm_window" >/dev/null 2>&1 || true
    sleep 1
    printf '%-20s idle 10 s: %4d   title 10/s for 10 s: %4d   50 keys: %4d\n' "$1" "$(switches_during idle)" \
        "$(switches_during titles)" "$(switches_during keys)"
}

echo "The GUI thread's voluntary context switches"
measure "main window shown"
"$probe" close-windows "$sorvel"
sleep 2
# Closing the main window leaves a notice that the program keeps running: close it too.
"$probe" close-windows "$sorvel"
sleep 1
measure "main window closed"

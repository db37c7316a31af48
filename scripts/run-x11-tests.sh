#!/usr/bin/env bash
# Runs the tests labelled x11 of one build tree on a private X server (Xvfb) with a window manager (openbox),
# and stops both afterwards.
#   scripts/run-x11-tests.sh <build-dir> [extra ctest arguments...]
set -euo pipefail
build_dir=${1:?build directory}
shift || true

work=$(mktemp -d)
server_pid=""
wm_pid=""
cleanup() {
    [[ -n $wm_pid ]] && kill "$wm_pid" 2>/dev/null || true
    [[ -n $server_pid ]] && kill "$server_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

start_desktop() {
    # Two monitors side by side on one screen, so tests can move windows between screens. -noreset keeps them:
    # without it the server resets whenever its last client leaves and forgets the monitors.
    exec 3>"$work/display"
    Xvfb -displayfd 3 -noreset -screen 0 2560x1024x24 -nolisten tcp +extension RANDR +extension XTEST \
        +extension XInputExtension >"$work/xvfb.log" 2>&1 &
    server_pid=$!
    for _ in $(seq 1 100); do
        [[ -s $work/display ]] && break
        sleep 0.1
    done
    exec 3>&-
    if [[ ! -s $work/display ]]; then
        echo "Xvfb did not start:" >&2
        cat "$work/xvfb.log" >&2
        exit 1
    fi
    export DISPLAY=":$(head -n1 "$work/display")"
    xrandr --setmonitor sorvel-left 1280/338x1024/270+0+0 screen >/dev/null 2>&1 || true
    xrandr --setmonitor sorvel-right 1280/338x1024/270+1280+0 none >/dev/null 2>&1 || true

    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    # Wait until the window manager owns the screen.
    for _ in $(seq 1 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
    export SORVEL_TEST_DISPLAY="$DISPLAY"
}

start_desktop
# Each live suite runs once: its tests wait for the events they check, never for a time, so a loaded machine makes
# them slower, not flaky. A caller may still ask for repeats (--repeat ...); its arguments go to ctest as they are.
status=0
ctest --test-dir "$build_dir" -L x11 --output-on-failure "$@" || status=$?
# The suites that draw, capture or place run again with the desktop at 200 % (label hidpi), and the overlay's once
# more at 150 % (label fractional-scale). SORVEL_X11_HIDPI=0 leaves both passes out.
if [[ ${SORVEL_X11_HIDPI:-1} != 0 ]]; then
    # Still on the unscaled desktop: each of these tests sets QT_SCALE_FACTOR=1.5 for itself.
    ctest --test-dir "$build_dir" -L fractional-scale --output-on-failure "$@" || status=$?
    # On a desktop of its own: nothing the first pass left behind (a grab, a window, the focus) reaches this one.
    kill "$wm_pid" "$server_pid" 2>/dev/null || true
    wait "$wm_pid" "$server_pid" 2>/dev/null || true
    start_desktop
    echo 'Xft.dpi: 192' | xrdb -nocpp -merge
    ctest --test-dir "$build_dir" -L hidpi --output-on-failure "$@" || status=$?
fi
exit "$status"

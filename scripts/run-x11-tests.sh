#!/usr/bin/env bash
# Runs the tests labelled x11 of one build tree on a private X server (Xvfb) with a window manager (openbox),
# and stops both afterwards. The suites registered for other window managers (label wm-<name>) then run again, each
# on a desktop of its own under that window manager: a tiling one (i3) and a compositing one (xfwm4 with its
# compositor) and one that keeps its own idea of the stacking (fluxbox) and GNOME's (mutter, a compositor too);
# SORVEL_X11_WINDOW_MANAGERS names fewer.
#   scripts/run-x11-tests.sh <build-dir> [extra ctest arguments...]
set -euo pipefail
build_dir=${1:?build directory}
shift || true
desktops=$(cd "$(dirname "$0")" && pwd)/x11-desktops

work=$(mktemp -d)
server_pid=""
wm_pid=""
bus_pid=""
# Stops one process of ours and reaps it. One that has not ended a few seconds after being asked is killed: a
# window manager can hang in its own exit (fluxbox has, told to stop as its server went away), and the run must end.
stop_process() {
    local pid=$1
    [[ -n $pid ]] || return 0
    kill "$pid" 2>/dev/null || true
    local state
    for _ in $(seq 1 50); do
        state=$(ps -o stat= -p "$pid" 2>/dev/null || true)
        [[ -z $state || $state == Z* ]] && break
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

# The window manager goes first, while its server still answers it, then the session bus it talked to.
stop_desktop() {
    stop_process "$wm_pid"
    stop_process "$bus_pid"
    stop_process "$server_pid"
    wm_pid=""
    bus_pid=""
    server_pid=""
}

cleanup() {
    stop_desktop
    rm -rf "$work"
}
trap cleanup EXIT

# A session bus of the run's own for each desktop, started here rather than through dbus-run-session: that one,
# stopped, leaves both its bus and its command running. Sets session_bus to its address.
start_session_bus() {
    local address_file=$work/bus-address
    : >"$address_file"
    dbus-daemon --session --nofork --print-address=4 4>"$address_file" >"$work/dbus.log" 2>&1 &
    bus_pid=$!
    for _ in $(seq 1 100); do
        [[ -s $address_file ]] && break
        sleep 0.1
    done
    session_bus=$(head -n1 "$address_file")
    if [[ -z $session_bus ]]; then
        echo "the session bus did not start:" >&2
        cat "$work/dbus.log" >&2
        exit 1
    fi
}

start_window_manager() {
    local name=$1
    case $name in
    openbox) openbox --sm-disable >"$work/$name.log" 2>&1 & ;;
    i3) i3 -c "$desktops/i3.conf" >"$work/$name.log" 2>&1 & ;;
    # fluxbox writes its settings back on exit: it gets a copy, and a home of its own for the rest. Its default style
    # would set a wallpaper through fbsetbg, which fails on the bare server and says so in a window in the middle of
    # the screen: the copy names a style without one, and the overlay leaves the background alone.
    fluxbox)
        # A home without ~/.fluxbox makes fluxbox lay out a new one and write its default settings over the -rc file.
        mkdir -p "$work/fluxbox-home/.fluxbox"
        cp "$desktops/fluxbox-init" "$work/fluxbox-init"
        printf 'background: none\n' >"$work/fluxbox-overlay"
        echo "session.styleOverlay: $work/fluxbox-overlay" >>"$work/fluxbox-init"
        # Whatever the style, fluxbox starts with `fbsetbg -z`, which looks for a wallpaper setter and, on a machine
        # with none of those it knows installed, says so in a window that joins the client list: it is told to use
        # `true`, which sets nothing.
        HOME="$work/fluxbox-home" wpsetters=true fluxbox -rc "$work/fluxbox-init" >"$work/$name.log" 2>&1 &
        ;;
    # xfwm4 keeps its settings in xfconf, which it reaches over the desktop's session bus: the run's own bus and
    # settings folder keep the user's own desktop out of the run.
    xfwm4)
        XDG_CONFIG_HOME="$work/config" \
            xfwm4 --compositor=on --sm-client-disable >"$work/$name.log" 2>&1 &
        ;;
    # mutter, GNOME's window manager and compositor, on the X server as it runs on an X11 session of GNOME. It too
    # talks over the session bus; its settings (GSettings) come from a key file of the run's own, which leaves out
    # the "not responding" dialog. Its window animations heed only the variable: a window that fades and grows into
    # place for a quarter of a second shows on the screen, and in a capture of it, as something else until it is done.
    mutter)
        mkdir -p "$work/config/glib-2.0/settings"
        cp "$desktops/mutter-settings" "$work/config/glib-2.0/settings/keyfile"
        XDG_CONFIG_HOME="$work/config" GSETTINGS_BACKEND=keyfile \
            MUTTER_DEBUG_DISABLE_ANIMATIONS=1 mutter --x11 --replace --sm-disable >"$work/$name.log" 2>&1 &
        ;;
    *)
        echo "unknown window manager: $name" >&2
        exit 1
        ;;
    esac
    wm_pid=$!
}

start_desktop() {
    local window_manager=${1:-openbox}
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

    # A desktop session has a session bus, which the window manager and every program of the session share.
    # Without one, each program that wants the bus runs dbus-launch to find or start one, from a child forked
    # off its threads; a child of the sanitizer build can hang there on the allocator's lock before it runs anything.
    start_session_bus
    export DBUS_SESSION_BUS_ADDRESS="$session_bus"
    start_window_manager "$window_manager"
    # Wait until the window manager owns the screen.
    for _ in $(seq 1 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
    export SORVEL_TEST_DISPLAY="$DISPLAY"
    export SORVEL_TEST_WM="$window_manager"
}

start_desktop openbox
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
    stop_desktop
    start_desktop openbox
    echo 'Xft.dpi: 192' | xrdb -nocpp -merge
    ctest --test-dir "$build_dir" -L hidpi --output-on-failure "$@" || status=$?
fi
for window_manager in ${SORVEL_X11_WINDOW_MANAGERS-i3 xfwm4 fluxbox mutter}; do
    # A desktop only for a window manager that some suite (of those asked for) runs under.
    listed=$(ctest --test-dir "$build_dir" -N -L "wm-$window_manager" "$@")
    if ! grep -q 'Test *#' <<<"$listed"; then
        continue
    fi
    stop_desktop
    started=$SECONDS
    start_desktop "$window_manager"
    echo "== live suites under $window_manager"
    ctest --test-dir "$build_dir" -L "wm-$window_manager" --output-on-failure "$@" || status=$?
    echo "== live suites under $window_manager: $((SECONDS - started)) s"
done
exit "$status"

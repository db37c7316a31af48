#!/usr/bin/env bash
# Whole-process benchmark: the release program on a private desktop (Xvfb + openbox, a fresh home, recognition on),
# driven with xdotool. Prints CPU and voluntary context switches per stroke, idle CPU ticks and wake-ups with the
# windows closed, RSS and PSS, and the time from start to the right-button grab.
#   bench/process/run.sh <release-build-dir> [strokes (50)] [motion steps per stroke (30)]
# SORVEL_BENCH_IDLE_SECONDS sets the idle window (20 s), SORVEL_BENCH_HAND_STROKES the strokes of the hand-speed
# case (20), SORVEL_BENCH_PROGRAM another build's program to measure over this build's floors (to set two builds
# side by side). Needs only Xvfb, openbox and xdotool. With SORVEL_BENCH_PERF_OUTPUT set to a file, the hand-speed strokes
# are also profiled there with perf (the profiler's own cost then shows in that case's figures). With
# SORVEL_BENCH_CALLGRIND_OUTPUT set to a file, the program runs under callgrind, which counts its instructions during
# the hand-speed strokes only and writes them there: a count that the machine's load does not change, for comparing
# two builds (the program then runs many times slower, and every other figure is meaningless).
#
# Two cases: the burst (every move of a stroke sent at once) and the hand-speed stroke (its moves 10 ms apart, as a
# hand draws them, the overlay drawn). Both are also drawn over the floor, a minimal program that grabs the right
# button, reads every move and posts the gesture's key with XTest on the release; its CPU and voluntary switches per
# stroke and its time from the release to the key at the client (median and 99th percentile) are printed beside the
# program's, with their ratios, and the load average with them. The same minimal program inside the toolkit's event
# loop is measured too, once as it is and once drawing the stroke's trail as the program's overlay does (the floor a
# drawn stroke is set beside).
#
# CPU is read from /proc: utime+stime of the whole process, and the scheduler's nanosecond counts of its threads;
# the idle rate measured first is taken off the stroke window. Each stroke is a press, <steps> moves of 8 px to the
# left and a release over a window of the probe's; the stroke runs the preset Back gesture, whose Alt+Left the
# probe counts, so the recognised figure is what reached a window. The same strokes drawn before the program starts
# give xdotool's own cost, the baseline the program's figure is divided by.
#
# Then the preset five-direction gesture drawn as 40 quick flicks in one burst while every core is kept busy
# (SORVEL_BENCH_FLICKS sets how many): how many the program recognised.
#
# Last, after that summary, a table per case: the busy desktop (clicks, wheel notches, keys and title changes in
# another client, other programs' windows mapped and closed, focus and clipboard changes, with the main window shown
# and closed: wake-ups, CPU and X replies per 100 events beside the floor's) and 1,000 quick strokes under a CPU hog
# (SORVEL_BENCH_QUICK_STROKES); see busy_desktop.sh.
set -euo pipefail
build=$(cd "${1:?release build directory}" && pwd)
strokes=${2:-50}
strokes=$(( (strokes + 1) / 2 * 2 ))
steps=${3:-30}
idle_seconds=${SORVEL_BENCH_IDLE_SECONDS:-20}
hand_strokes=${SORVEL_BENCH_HAND_STROKES:-20}
program=${SORVEL_BENCH_PROGRAM:-$build/app/sorvel}
probe=$build/bench-tools/sorvel_process_probe
floor=$build/bench-tools/sorvel_floor_gesture
toolkit_floor=$build/bench-tools/sorvel_toolkit_floor_gesture
for tool in Xvfb openbox xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 1; }
done
[[ -x $program && -x $probe && -x $floor && -x $toolkit_floor ]] ||
    { echo "build the targets sorvel, sorvel_process_probe, sorvel_floor_gesture and sorvel_toolkit_floor_gesture in $build" >&2
      exit 1; }

# The busy-desktop cases, run last.
source "$(dirname "${BASH_SOURCE[0]}")/busy_desktop.sh"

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

# A fresh home: the program starts as on a new account, with the preset gestures and recognition on.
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

coproc TARGET { "$probe" target; }
pids+=("$TARGET_PID")
read -r target_window <&"${TARGET[0]}"
# "count median-release-to-key-microseconds", the median over the keys since the last reading.
target_reading() {
    echo >&"${TARGET[1]}"
    local line
    read -r line <&"${TARGET[0]}"
    echo "$line"
}
xdotool windowactivate --sync "$target_window" >/dev/null 2>&1 || true

# One xdotool process draws each half of the strokes, so that its own start-up is paid twice only; memory is read
# between the halves, so that growth per stroke is measured after everything made once has been made.
half=$((strokes / 2))
stroke_arguments=()
for ((s = 0; s < half; s++)); do
    stroke_arguments+=(mousemove 1000 500 mousedown 3)
    for ((i = 1; i <= steps; i++)); do
        stroke_arguments+=(mousemove $((1000 - 8 * i)) 500)
    done
    # Time for the matched gesture's key to be posted before the next press.
    stroke_arguments+=(mouseup 3 sleep 0.1)
done
draw_half() { xdotool "${stroke_arguments[@]}"; }
# The hand-speed strokes: the same moves, 10 ms apart.
hand_arguments=()
for ((s = 0; s < hand_strokes; s++)); do
    hand_arguments+=(mousemove 1000 500 mousedown 3)
    for ((i = 1; i <= steps; i++)); do
        hand_arguments+=(mousemove $((1000 - 8 * i)) 500 sleep 0.01)
    done
    hand_arguments+=(mouseup 3 sleep 0.1)
done
draw_by_hand() { xdotool "${hand_arguments[@]}"; }
draw_strokes() {
    draw_half
    [[ -z ${1:-} ]] || memory_kb "$sorvel" Rss >"$1"
    draw_half
}

clock_ticks=$(getconf CLK_TCK)
cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
# Per thread, "tid nanoseconds on a CPU"; as with the switches, the difference counts threads alive at both readings
# and those started in between (utime+stime, printed beside it, also counts threads that ended).
thread_cpu() {
    local task
    for task in /proc/"$1"/task/*; do
        # A thread may end between the listing and the reading.
        awk -v tid="${task##*/}" '{ print tid, $1 }' "$task/schedstat" 2>/dev/null || true
    done
}
cpu_between() {
    awk 'NR == FNR { before[$1] = $2; next } { after[$1] = $2 }
         END { for (t in after) sum += after[t] - before[t]; printf "%d\n", sum }' "$1" "$2"
}
# Per thread, "tid switches"; the difference of two readings counts the switches of threads alive at both, plus
# every switch of a thread started in between (a thread that ended in between counts as one wake-up).
thread_switches() {
    local task
    for task in /proc/"$1"/task/*; do
        awk -v tid="${task##*/}" '/^voluntary_ctxt_switches/ { print tid, $2 }' "$task/status" 2>/dev/null || true
    done
}
switches_between() {
    awk 'NR == FNR { before[$1] = $2; next } { after[$1] = $2 }
         END { for (t in after) sum += after[t] - before[t]; for (t in before) if (!(t in after)) sum += 1; print sum + 0 }' \
        "$1" "$2"
}
# A busy process on every core, until stop_hogs.
start_hogs() {
    hogs=()
    local h
    for ((h = 0; h < $(nproc); h++)); do
        yes >/dev/null &
        hogs+=($!)
        pids+=($!)
    done
}
stop_hogs() {
    kill "${hogs[@]}" 2>/dev/null || true
    wait "${hogs[@]}" 2>/dev/null || true
}
memory_kb() { awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/smaps_rollup"; }
now_ns() { date +%s%N; }

# xdotool alone: the same strokes with nothing listening.
TIMEFORMAT='%U %S'
baseline=$({ time draw_strokes >/dev/null 2>&1; } 2>&1 | tail -n1)
baseline_ms=$(awk -v t="$baseline" -v n="$((2 * half))" 'BEGIN { split(t, p, " "); printf "%.3f", (p[1] + p[2]) * 1000 / n }')

# The floors: both cases over a minimal grab-read-post program, before the program holds the button; once in plain
# Xlib, once inside the toolkit's event loop.
# "nanoseconds switches keys median-us p99-us" of the floor program running as $1 over one drawing.
floor_case() {
    thread_cpu "$1" >"$work/floorcpu0"; thread_switches "$1" >"$work/floorsw0"
    read -r keys_before _ _ <<<"$(target_reading)"
    "$2" >/dev/null 2>&1
    sleep 0.5
    thread_cpu "$1" >"$work/floorcpu1"; thread_switches "$1" >"$work/floorsw1"
    read -r keys_after latency_us p99_us <<<"$(target_reading)"
    echo "$(cpu_between "$work/floorcpu0" "$work/floorcpu1") $(switches_between "$work/floorsw0" "$work/floorsw1")" \
        "$((keys_after - keys_before)) $latency_us $p99_us"
}
# "burst-figures hand-figures" of the floor program $1 run with the arguments after it, each as floor_case prints
# them.
measure_floor() {
    "$@" >"$work/floor.log" 2>&1 &
    local pid=$!
    pids+=("$pid")
    "$probe" wait-grab 30000 >/dev/null || { echo "$* did not grab the right button" >&2; exit 1; }
    echo "$(floor_case "$pid" draw_strokes) $(floor_case "$pid" draw_by_hand)"
    kill "$pid" && wait "$pid" 2>/dev/null || true
    sleep 0.5
}
measure_floor "$floor" >"$work/floor.figures"
measure_floor "$toolkit_floor" >"$work/toolkit-floor.figures"
measure_floor "$toolkit_floor" --trail >"$work/trail-floor.figures"
read -r floor_burst_ns floor_burst_switches floor_burst_keys floor_burst_latency_us floor_burst_p99_us \
    floor_ns floor_switches floor_keys floor_latency_us floor_p99_us <"$work/floor.figures"
read -r toolkit_burst_ns toolkit_burst_switches _ _ _ toolkit_ns toolkit_switches _ toolkit_latency_us toolkit_p99_us \
    <"$work/toolkit-floor.figures"
read -r trail_burst_ns trail_burst_switches _ _ _ trail_ns trail_switches _ trail_latency_us trail_p99_us \
    <"$work/trail-floor.figures"

launcher=()
grab_timeout_ms=30000
if [[ -n ${SORVEL_BENCH_CALLGRIND_OUTPUT:-} ]]; then
    command -v callgrind_control >/dev/null || { echo "valgrind is missing" >&2; exit 1; }
    launcher=(valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$SORVEL_BENCH_CALLGRIND_OUTPUT")
    grab_timeout_ms=300000
fi
"$probe" wait-grab "$grab_timeout_ms" >"$work/grab" &
probe_pid=$!
started=$(now_ns)
# Valgrind runs the program in its own process: the pid is the program's.
"${launcher[@]}" "$program" >"$work/sorvel.log" 2>&1 &
sorvel=$!
pids+=("$sorvel")
wait "$probe_pid" || { echo "the program did not grab the right button in time" >&2; cat "$work/sorvel.log" >&2; exit 1; }
startup_ms=$(( ($(cat "$work/grab") - started) / 1000000 ))

# The main window opens at start: close it, as a user would, and let the program settle.
sleep $(( ${#launcher[@]} > 0 ? 30 : 3 ))
"$probe" close-windows "$sorvel"
sleep 2
# Closing the main window leaves a notice that the program keeps running, in the middle of the screen where the
# strokes are drawn: close it too, as a user would. A window of the program under the pointer hears every move.
"$probe" close-windows "$sorvel"
sleep 1
xdotool windowactivate --sync "$target_window" >/dev/null 2>&1 || true
sleep 1

rss_start=$(memory_kb "$sorvel" Rss)
pss_start=$(memory_kb "$sorvel" Pss)
idle_ticks0=$(cpu_ticks "$sorvel"); thread_cpu "$sorvel" >"$work/idlecpu0"; thread_switches "$sorvel" >"$work/idle0"
idle_t0=$(now_ns)
sleep "$idle_seconds"
idle_ticks=$(( $(cpu_ticks "$sorvel") - idle_ticks0 ))
thread_cpu "$sorvel" >"$work/idlecpu1"
idle_ns=$(cpu_between "$work/idlecpu0" "$work/idlecpu1")
thread_switches "$sorvel" >"$work/idle1"
idle_wakeups=$(switches_between "$work/idle0" "$work/idle1")
idle_wall=$(( $(now_ns) - idle_t0 ))

# A few strokes first: the overlay's window surfaces and the first gesture run are made once, not per stroke.
warm_up=(mousemove 1000 500 mousedown 3)
for ((i = 1; i <= steps; i++)); do warm_up+=(mousemove $((1000 - 8 * i)) 500); done
warm_up+=(mouseup 3 sleep 0.1)
xdotool "${warm_up[@]}" "${warm_up[@]}" "${warm_up[@]}" >/dev/null 2>&1
sleep 1

read -r keys0 _ _ <<<"$(target_reading)"
ticks0=$(cpu_ticks "$sorvel"); thread_cpu "$sorvel" >"$work/strokecpu0"; thread_switches "$sorvel" >"$work/strokes0"; t0=$(now_ns)
draw_strokes "$work/rss_half" >/dev/null 2>&1
ticks=$(( $(cpu_ticks "$sorvel") - ticks0 ))
thread_cpu "$sorvel" >"$work/strokecpu1"
ns=$(cpu_between "$work/strokecpu0" "$work/strokecpu1")
thread_switches "$sorvel" >"$work/strokes1"
switches=$(switches_between "$work/strokes0" "$work/strokes1")
wall=$(( $(now_ns) - t0 ))
sleep 1
read -r keys1 burst_latency_us burst_p99_us <<<"$(target_reading)"
recognised=$(( keys1 - keys0 ))
given_back=$(grep -c "waited too long" "$work/sorvel.log" || true)
rss_end=$(memory_kb "$sorvel" Rss)
pss_end=$(memory_kb "$sorvel" Pss)

# The hand-speed strokes over the program.
thread_cpu "$sorvel" >"$work/handcpu0"; thread_switches "$sorvel" >"$work/handsw0"
hand_ticks0=$(cpu_ticks "$sorvel"); hand_t0=$(now_ns)
if [[ -n ${SORVEL_BENCH_PERF_OUTPUT:-} ]]; then
    perf record -e cpu-clock -F 4000 --call-graph dwarf,16384 -o "$SORVEL_BENCH_PERF_OUTPUT" -p "$sorvel" \
        >"$work/perf.log" 2>&1 &
    perf_pid=$!
    sleep 1
fi
[[ -z ${SORVEL_BENCH_CALLGRIND_OUTPUT:-} ]] || callgrind_control --instr=on "$sorvel" >/dev/null
draw_by_hand >/dev/null 2>&1
sleep 0.5
if [[ -n ${SORVEL_BENCH_CALLGRIND_OUTPUT:-} ]]; then
    callgrind_control --instr=off "$sorvel" >/dev/null
    # Written when the program ends, which the cleanup asks of it; it quits cleanly on the request.
fi
hand_ticks=$(( $(cpu_ticks "$sorvel") - hand_ticks0 ))
thread_cpu "$sorvel" >"$work/handcpu1"
if [[ -n ${perf_pid:-} ]]; then
    kill -INT "$perf_pid"
    wait "$perf_pid" || true
fi
hand_ns=$(cpu_between "$work/handcpu0" "$work/handcpu1")
thread_switches "$sorvel" >"$work/handsw1"
hand_switches=$(switches_between "$work/handsw0" "$work/handsw1")
# The hand-speed strokes' wake-ups by thread, by name: "name=count ...".
thread_names "$sorvel" >"$work/handnames"
hand_threads=$(awk 'FILENAME == ARGV[1] { name[$1] = $2; next }
    FILENAME == ARGV[2] { before[$1] = $2; next }
    { by[name[$1] == "" ? "?" : name[$1]] += $2 - ($1 in before ? before[$1] : 0) }
    END { for (n in by) if (by[n] > 0) printf "%s=%d ", n, by[n] }' "$work/handnames" "$work/handsw0" "$work/handsw1")
hand_wall=$(( $(now_ns) - hand_t0 ))
read -r keys2 hand_latency_us hand_p99_us <<<"$(target_reading)"
hand_recognised=$(( keys2 - keys1 ))
measured_load=$(cut -d' ' -f1-3 /proc/loadavg)

# The preset five-direction gesture (right, down, left, up, right; it opens the main window) drawn as quick flicks
# while every core is kept busy by another process: 40 flicks in one burst, each press followed at once by its 300
# moves and its release. The program is started anew for it with its line for each action run on, which is what
# counts the flicks; the figures above were taken without it. Away from the middle of the screen, where the main
# window opens.
kill "$sorvel" && wait "$sorvel" 2>/dev/null || true
flicks=${SORVEL_BENCH_FLICKS:-40}
"$probe" wait-grab 30000 >/dev/null &
probe_pid=$!
QT_LOGGING_RULES="sorvel.overlay.debug=true" "$program" >"$work/flick.log" 2>&1 &
sorvel=$!
pids+=("$sorvel")
wait "$probe_pid" || { echo "the program did not grab the right button again" >&2; cat "$work/flick.log" >&2; exit 1; }
sleep 3
"$probe" close-windows "$sorvel"
sleep 2
"$probe" close-windows "$sorvel"
sleep 1
flick_arguments=()
for ((f = 0; f < flicks; f++)); do
    x=150
    y=250
    flick_arguments+=(mousemove $x $y mousedown 3)
    for leg in "2 0" "0 2" "-2 0" "0 -2" "2 0"; do
        read -r dx dy <<<"$leg"
        for ((i = 0; i < 60; i++)); do
            x=$((x + dx))
            y=$((y + dy))
            flick_arguments+=(mousemove $x $y)
        done
    done
    flick_arguments+=(mouseup 3 sleep 0.15)
done
start_hogs
xdotool "${flick_arguments[@]}" >/dev/null 2>&1
sleep 1
stop_hogs
flicks_recognised=$(grep -c "Executing action: Open Sorvel" "$work/flick.log" || true)

awk -v strokes="$strokes" -v steps="$steps" -v hz="$clock_ticks" -v ticks="$ticks" -v ns="$ns" -v wall="$wall" \
    -v idle_ns="$idle_ns" -v idle_wall="$idle_wall" -v switches="$switches" -v baseline="$baseline_ms" \
    -v idle_ticks="$idle_ticks" -v idle_wakeups="$idle_wakeups" -v idle_s="$idle_seconds" \
     -v rss0="$rss_start" -v pss0="$pss_start" -v rssw="$(cat "$work/rss_half")" -v rss1="$rss_end" -v pss1="$pss_end" -v startup="$startup_ms" \
    -v recognised="$recognised" -v given_back="$given_back" -v burst_latency="$burst_latency_us" \
    -v hand_strokes="$hand_strokes" -v hand_ticks="$hand_ticks" -v hand_ns="$hand_ns" -v hand_wall="$hand_wall" \
    -v hand_recognised="$hand_recognised" -v hand_latency="$hand_latency_us" -v floor_ns="$floor_ns" \
    -v floor_keys="$floor_keys" -v floor_latency="$floor_latency_us" -v burst_p99="$burst_p99_us" \
    -v hand_p99="$hand_p99_us" -v hand_switches="$hand_switches" -v floor_p99="$floor_p99_us" \
    -v floor_switches="$floor_switches" -v floor_burst_ns="$floor_burst_ns" \
    -v floor_burst_switches="$floor_burst_switches" -v floor_burst_keys="$floor_burst_keys" \
    -v floor_burst_latency="$floor_burst_latency_us" -v floor_burst_p99="$floor_burst_p99_us" \
    -v toolkit_burst_ns="$toolkit_burst_ns" -v toolkit_burst_switches="$toolkit_burst_switches" \
    -v toolkit_ns="$toolkit_ns" -v toolkit_switches="$toolkit_switches" \
    -v trail_burst_ns="$trail_burst_ns" -v trail_ns="$trail_ns" -v trail_switches="$trail_switches" \
    -v trail_latency="$trail_latency_us" -v trail_p99="$trail_p99_us" \
    -v toolkit_latency="$toolkit_latency_us" -v toolkit_p99="$toolkit_p99_us" \
    -v flicks="$flicks" -v flicks_recognised="$flicks_recognised" -v hog_count="$(nproc)" \
    -v load="$measured_load" -v hand_threads="$hand_threads" 'BEGIN {
    idle_rate = idle_ns / idle_wall
    per_stroke = (ns - idle_rate * wall) / strokes / 1e6
    per_stroke_ticks = (ticks * 1000 / hz - idle_rate * wall / 1e6) / strokes
    printf "strokes                         %d of %d motion steps, %d recognised (%d presses given back late)\n", strokes, steps, recognised, given_back
    # utime+stime counts threads that ended too (those of the action pool); the scheduler counts are finer but miss them.
    floor_burst_cpu = floor_burst_ns / strokes / 1e6
    printf "CPU per stroke                  %.2f ms utime+stime (threads alive throughout: %.3f ms); floor %.3f ms; ratio %.1f\n", per_stroke_ticks, per_stroke, floor_burst_cpu, (floor_burst_cpu > 0 ? per_stroke / floor_burst_cpu : 0)
    ratio = baseline > 0 ? per_stroke_ticks / baseline : 0
    printf "xdotool alone per stroke        %.3f ms (ratio %.2f)\n", baseline, ratio
    toolkit_burst_cpu = toolkit_burst_ns / strokes / 1e6
    printf "                                toolkit floor %.3f ms; ratio %.1f\n", toolkit_burst_cpu, (toolkit_burst_cpu > 0 ? per_stroke / toolkit_burst_cpu : 0)
    trail_burst_cpu = trail_burst_ns / strokes / 1e6
    printf "                                toolkit floor with the trail %.3f ms; ratio %.2f\n", trail_burst_cpu, (trail_burst_cpu > 0 ? per_stroke / trail_burst_cpu : 0)
    printf "voluntary switches per stroke   %.1f; floor %.1f; toolkit floor %.1f\n", switches / strokes, floor_burst_switches / strokes, toolkit_burst_switches / strokes
    printf "idle over %d s, windows closed  %d CPU ticks, %d wake-ups, %.3f ms CPU\n", idle_s, idle_ticks, idle_wakeups, idle_ns / 1e6
    printf "RSS after start                 %.1f MB (PSS %.1f MB)\n", rss0 / 1024, pss0 / 1024
    printf "RSS after the strokes           %.1f MB (PSS %.1f MB; %+.2f kB per stroke over the second half)\n", rss1 / 1024, pss1 / 1024, (rss1 - rssw) / (strokes / 2)
    printf "start-up to button grab         %d ms\n", startup
    printf "burst: release to key at client %.2f ms median, %.2f ms p99; floor %.2f ms, %.2f ms (%d keys)\n", burst_latency / 1000, burst_p99 / 1000, floor_burst_latency / 1000, floor_burst_p99 / 1000, floor_burst_keys
    hand_cpu = (hand_ticks * 1000 / hz - idle_rate * hand_wall / 1e6) / hand_strokes
    hand_thread_cpu = (hand_ns - idle_rate * hand_wall) / hand_strokes / 1e6
    floor_cpu = floor_ns / hand_strokes / 1e6
    printf "hand speed                      %d strokes, moves 10 ms apart: %d recognised, %d over the floor\n", hand_strokes, hand_recognised, floor_keys
    printf "hand speed: CPU per stroke      %.2f ms utime+stime (threads alive throughout: %.3f ms); floor %.3f ms; ratio %.1f\n", hand_cpu, hand_thread_cpu, floor_cpu, (floor_cpu > 0 ? hand_thread_cpu / floor_cpu : 0)
    toolkit_cpu = toolkit_ns / hand_strokes / 1e6
    printf "                                toolkit floor %.3f ms; ratio %.1f\n", toolkit_cpu, (toolkit_cpu > 0 ? hand_thread_cpu / toolkit_cpu : 0)
    trail_cpu = trail_ns / hand_strokes / 1e6
    printf "                                toolkit floor with the trail %.3f ms; ratio %.2f\n", trail_cpu, (trail_cpu > 0 ? hand_thread_cpu / trail_cpu : 0)
    printf "hand speed: switches per stroke %.1f; floor %.1f; toolkit floor %.1f, with the trail %.1f\n", hand_switches / hand_strokes, floor_switches / hand_strokes, toolkit_switches / hand_strokes, trail_switches / hand_strokes
    printf "hand speed: switches by thread  "
    n = split(hand_threads, parts, " ")
    for (i = 1; i <= n; i++) { split(parts[i], p, "="); printf "%s %.1f%s", p[1], p[2] / hand_strokes, (i < n ? ", " : "") }
    printf " per stroke\n"
    printf "hand speed: release to key      %.2f ms median, %.2f ms p99 at the client; floor %.2f ms, %.2f ms; ratio %.2f\n", hand_latency / 1000, hand_p99 / 1000, floor_latency / 1000, floor_p99 / 1000, (floor_latency > 0 ? hand_latency / floor_latency : 0)
    printf "                                toolkit floor %.2f ms, %.2f ms; with the trail %.2f ms, %.2f ms\n", toolkit_latency / 1000, toolkit_p99 / 1000, trail_latency / 1000, trail_p99 / 1000
    printf "flicks under a CPU hog          %d of %d five-direction flicks in one burst recognised (%d busy processes)\n", flicks_recognised, flicks, hog_count
    printf "load average before the flicks  %s\n", load
}'

kill "$sorvel" && wait "$sorvel" 2>/dev/null || true
busy_desktop_cases

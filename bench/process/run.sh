#!/usr/bin/env bash
# Whole-process benchmark: the release program on a private desktop (Xvfb + openbox, a fresh home, recognition on),
# driven with xdotool. Prints CPU and voluntary context switches per stroke, idle CPU ticks and wake-ups with the
# windows closed, RSS and PSS, and the time from start to the right-button grab.
#   bench/process/run.sh <release-build-dir> [strokes (50)] [motion steps per stroke (30)]
# SORVEL_BENCH_IDLE_SECONDS sets the idle window (20 s). Needs only Xvfb, openbox and xdotool.
#
# CPU is read from /proc: utime+stime of the whole process, and the scheduler's nanosecond counts of its threads;
# the idle rate measured first is taken off the stroke window. Each stroke is a press, <steps> moves of 8 px to the
# left and a release over a window of the probe's; the stroke runs the preset Back gesture, whose Alt+Left the
# probe counts, so the recognised figure is what reached a window. The same strokes drawn before the program starts
# give xdotool's own cost, the baseline the program's figure is divided by.
set -euo pipefail
build=$(cd "${1:?release build directory}" && pwd)
strokes=${2:-50}
strokes=$(( (strokes + 1) / 2 * 2 ))
steps=${3:-30}
idle_seconds=${SORVEL_BENCH_IDLE_SECONDS:-20}
program=$build/app/sorvel
probe=$build/bench-tools/sorvel_process_probe
for tool in Xvfb openbox xdotool; do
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
keys_received() {
    echo >&"${TARGET[1]}"
    local count
    read -r count <&"${TARGET[0]}"
    echo "$count"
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
memory_kb() { awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/smaps_rollup"; }
now_ns() { date +%s%N; }

# xdotool alone: the same strokes with nothing listening.
TIMEFORMAT='%U %S'
baseline=$({ time draw_strokes >/dev/null 2>&1; } 2>&1 | tail -n1)
baseline_ms=$(awk -v t="$baseline" -v n="$((2 * half))" 'BEGIN { split(t, p, " "); printf "%.3f", (p[1] + p[2]) * 1000 / n }')

"$probe" wait-grab 30000 >"$work/grab" &
probe_pid=$!
started=$(now_ns)
"$program" >"$work/sorvel.log" 2>&1 &
sorvel=$!
pids+=("$sorvel")
wait "$probe_pid" || { echo "the program did not grab the right button within 30 s" >&2; cat "$work/sorvel.log" >&2; exit 1; }
startup_ms=$(( ($(cat "$work/grab") - started) / 1000000 ))

# The main window opens at start: close it, as a user would, and let the program settle.
sleep 3
"$probe" close-windows "$sorvel"
sleep 2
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

keys0=$(keys_received)
ticks0=$(cpu_ticks "$sorvel"); thread_cpu "$sorvel" >"$work/strokecpu0"; thread_switches "$sorvel" >"$work/strokes0"; t0=$(now_ns)
draw_strokes "$work/rss_half" >/dev/null 2>&1
ticks=$(( $(cpu_ticks "$sorvel") - ticks0 ))
thread_cpu "$sorvel" >"$work/strokecpu1"
ns=$(cpu_between "$work/strokecpu0" "$work/strokecpu1")
thread_switches "$sorvel" >"$work/strokes1"
switches=$(switches_between "$work/strokes0" "$work/strokes1")
wall=$(( $(now_ns) - t0 ))
sleep 1
recognised=$(( $(keys_received) - keys0 ))
given_back=$(grep -c "waited too long" "$work/sorvel.log" || true)
rss_end=$(memory_kb "$sorvel" Rss)
pss_end=$(memory_kb "$sorvel" Pss)

awk -v strokes="$strokes" -v steps="$steps" -v hz="$clock_ticks" -v ticks="$ticks" -v ns="$ns" -v wall="$wall" \
    -v idle_ns="$idle_ns" -v idle_wall="$idle_wall" -v switches="$switches" -v baseline="$baseline_ms" \
    -v idle_ticks="$idle_ticks" -v idle_wakeups="$idle_wakeups" -v idle_s="$idle_seconds" \
     -v rss0="$rss_start" -v pss0="$pss_start" -v rssw="$(cat "$work/rss_half")" -v rss1="$rss_end" -v pss1="$pss_end" -v startup="$startup_ms" \
    -v recognised="$recognised" -v given_back="$given_back" 'BEGIN {
    idle_rate = idle_ns / idle_wall
    per_stroke = (ns - idle_rate * wall) / strokes / 1e6
    per_stroke_ticks = (ticks * 1000 / hz - idle_rate * wall / 1e6) / strokes
    printf "strokes                         %d of %d motion steps, %d recognised (%d presses given back late)\n", strokes, steps, recognised, given_back
    # utime+stime counts threads that ended too (those of the action pool); the scheduler counts are finer but miss them.
    printf "CPU per stroke                  %.2f ms utime+stime (threads alive throughout: %.3f ms)\n", per_stroke_ticks, per_stroke
    ratio = baseline > 0 ? per_stroke_ticks / baseline : 0
    printf "xdotool alone per stroke        %.3f ms (ratio %.2f)\n", baseline, ratio
    printf "voluntary switches per stroke   %.1f\n", switches / strokes
    printf "idle over %d s, windows closed  %d CPU ticks, %d wake-ups, %.3f ms CPU\n", idle_s, idle_ticks, idle_wakeups, idle_ns / 1e6
    printf "RSS after start                 %.1f MB (PSS %.1f MB)\n", rss0 / 1024, pss0 / 1024
    printf "RSS after the strokes           %.1f MB (PSS %.1f MB; %+.2f kB per stroke over the second half)\n", rss1 / 1024, pss1 / 1024, (rss1 - rssw) / (strokes / 2)
    printf "start-up to button grab         %d ms\n", startup
}'

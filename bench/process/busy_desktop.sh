# The busy-desktop cases of the whole-process benchmark, sourced by run.sh, whose desktop, client window, helpers and
# variables they use; run.sh calls busy_desktop_cases last.
#
# Busy desktop: another client is worked in while the program has nothing to do with any of it. The client (the probe's
# target window, given the focus) gets left clicks (each takes PRIMARY, as a terminal's click does), wheel notches and
# typed keys, 20 ms apart, and retitles its window ten times a second for ten seconds (WM_NAME and _NET_WM_NAME, as a
# terminal or a browser does); then other programs' windows come and go (20 windows mapped and closed, as short-lived
# dialogs), the focus moves 100 times between the client and a second one (a companion window of the probe's), and
# another program takes the clipboard 100 times, each time from a new connection with a hidden window, as a command-line
# copy tool does; then nothing happens for ten seconds. For each workload the table gives the voluntary context switches
# (wake-ups) of the program's GUI thread and of all its threads, its CPU, and the X replies sent to its connections
# (each a request it waited on), per 100 events (the quiet row per ten seconds, as long as the title changes), beside
# the same of the floor program, which only grabs the right button. Half a second after each workload is counted with
# it. The program is measured with its main window shown (it opens at start) and again with it closed; with it closed,
# the wake-ups are also given per thread, by the threads' names. Afterwards the preset Back stroke is drawn 40 times:
# every one should still reach the client.
#
# Quick strokes under a CPU hog: 1,000 Back strokes (SORVEL_BENCH_QUICK_STROKES), each a press, the moves at once and
# a release, 50 ms apart, while every core is kept busy; the keys that reached the client.

busy_clicks=200
busy_notches=200
busy_keys=200
busy_title_changes=100
busy_title_interval_ms=100
busy_quiet_seconds=10
busy_gap_ms=20
busy_windows=20
busy_window_interval_ms=100
busy_focus_changes=100
busy_clipboard_changes=100
busy_change_interval_ms=50
busy_check_strokes=40
quick_strokes=${SORVEL_BENCH_QUICK_STROKES:-1000}
busy_text=
while ((${#busy_text} < busy_keys)); do busy_text+=abcdefghij; done
busy_text=${busy_text:0:busy_keys}

# Counts the X replies to process $1 in the background (the probe's count-replies); reply_reading prints those since
# the previous reading, or "-" where the X server cannot count them.
start_reply_counter() {
    rm -f "$work/replies.in" "$work/replies.out"
    mkfifo "$work/replies.in" "$work/replies.out"
    "$probe" count-replies "$1" <"$work/replies.in" >"$work/replies.out" 2>>"$work/replies.log" &
    replies_pid=$!
    pids+=("$replies_pid")
    exec {replies_in}>"$work/replies.in" {replies_out}<"$work/replies.out"
    local line=
    read -r line <&"$replies_out" || true
    replies_ready=$([[ $line == ready ]] && echo 1 || echo "")
}
reply_reading() {
    local line=-
    if [[ -n $replies_ready ]]; then
        echo >&"$replies_in"
        read -r line <&"$replies_out" || line=-
    fi
    echo "$line"
}
stop_reply_counter() {
    exec {replies_in}>&- {replies_out}<&-
    wait "$replies_pid" 2>/dev/null || true
}

busy_run() {
    case $1 in
    clicks) xdotool click --repeat "$busy_clicks" --delay "$busy_gap_ms" 1 ;;
    notches) xdotool click --repeat "$busy_notches" --delay "$busy_gap_ms" 5 ;;
    keys) xdotool type --delay "$busy_gap_ms" "$busy_text" ;;
    titles) "$probe" retitle "$target_window" "$busy_title_changes" "$busy_title_interval_ms" ;;
    windows) "$probe" windows "$busy_windows" "$busy_window_interval_ms" ;;
    focus) "$probe" focus "$target_window" "$companion_window" "$busy_focus_changes" "$busy_change_interval_ms" ;;
    clipboard) "$probe" clipboard "$busy_clipboard_changes" "$busy_change_interval_ms" ;;
    quiet) sleep "$busy_quiet_seconds" ;;
    esac
}

# Per thread, "tid name" (spaces in a name become underscores).
thread_names() {
    local task name
    for task in /proc/"$1"/task/*; do
        name=$(cat "$task/comm" 2>/dev/null) || continue
        echo "${task##*/} ${name// /_}"
    done
}

# "GUI-thread-wake-ups wake-ups CPU-nanoseconds replies" of process $1 over one workload and the half second after.
# The wake-ups of each thread, by name, go to the file named by busy_threads ("workload events name=count ...").
busy_figures() {
    local pid=$1 workload=$2 events=$3 gui0 gui1
    thread_cpu "$pid" >"$work/busycpu0"
    thread_switches "$pid" >"$work/busysw0"
    reply_reading >/dev/null
    busy_run "$workload" >/dev/null 2>&1
    sleep 0.5
    thread_cpu "$pid" >"$work/busycpu1"
    thread_switches "$pid" >"$work/busysw1"
    thread_names "$pid" >"$work/busynames"
    awk -v workload="$workload" -v events="$events" '
        FILENAME == ARGV[1] { name[$1] = $2; next }
        FILENAME == ARGV[2] { before[$1] = $2; next }
        { by[name[$1] == "" ? "?" : name[$1]] += $2 - ($1 in before ? before[$1] : 0) }
        END {
            line = workload " " events
            for (n in by) if (by[n] > 0) line = line " " n "=" by[n]
            print line
        }' "$work/busynames" "$work/busysw0" "$work/busysw1" >>"${busy_threads:-/dev/null}"
    local replies
    replies=$(reply_reading)
    gui0=$(awk -v tid="$pid" '$1 == tid { print $2 }' "$work/busysw0")
    gui1=$(awk -v tid="$pid" '$1 == tid { print $2 }' "$work/busysw1")
    echo "$((gui1 - gui0)) $(switches_between "$work/busysw0" "$work/busysw1")" \
        "$(cpu_between "$work/busycpu0" "$work/busycpu1") $replies"
}

# One line per workload, "workload events figures", for process $1, with the client in front and the pointer over it.
busy_case() {
    local pid=$1 x y under
    xdotool windowactivate --sync "$target_window" >/dev/null 2>&1 || true
    # Near the client's top-left corner, away from the middle of the screen, where the main window opens.
    read -r x y < <(xdotool getwindowgeometry --shell "$target_window" |
        awk -F= '$1 == "X" { x = $2 } $1 == "Y" { y = $2 } END { print x + 100, y + 100 }')
    xdotool mousemove "$x" "$y" >/dev/null 2>&1
    sleep 1
    # The window under the pointer is the window manager's frame around the client.
    under=$(xdotool getmouselocation --shell | awk -F= '$1 == "WINDOW" { print $2 }')
    [[ $under == "$target_window" ]] || xwininfo -tree -id "$under" | grep "$(printf '0x%x ' "$target_window")" >/dev/null ||
        echo "the clicks land on window $under, not on the client $target_window" >&2
    start_reply_counter "$pid"
    echo "clicks $busy_clicks $(busy_figures "$pid" clicks "$busy_clicks")"
    echo "notches $busy_notches $(busy_figures "$pid" notches "$busy_notches")"
    echo "keys $busy_keys $(busy_figures "$pid" keys "$busy_keys")"
    echo "titles $busy_title_changes $(busy_figures "$pid" titles "$busy_title_changes")"
    echo "windows $busy_windows $(busy_figures "$pid" windows "$busy_windows")"
    echo "focus $busy_focus_changes $(busy_figures "$pid" focus "$busy_focus_changes")"
    # The focus ends on the client, with the pointer still over it.
    echo "clipboard $busy_clipboard_changes $(busy_figures "$pid" clipboard "$busy_clipboard_changes")"
    echo "quiet 100 $(busy_figures "$pid" quiet 100)"
    stop_reply_counter
}

# Prints the table of busy_case's lines for the program ($2) beside the floor's ($3), titled $1.
busy_table() {
    awk -v title="$1" -v gap="$busy_gap_ms" -v interval="$busy_title_interval_ms" -v quiet="$busy_quiet_seconds" \
        -v window_interval="$busy_window_interval_ms" -v change_interval="$busy_change_interval_ms" '
    function per(value, events) { return value == "-" ? "-" : sprintf("%.1f", value * 100 / events) }
    NR == FNR { floor[$1] = $0; next }
    FNR == 1 {
        printf "%s (per 100 events; the quiet row per %d s)\n", title, quiet
        printf "%-36s %9s %9s %9s %9s | %9s %9s %9s\n", "", "GUI", "process", "process", "X", "floor", "floor", "floor X"
        printf "%-36s %9s %9s %9s %9s | %9s %9s %9s\n", "workload", "wake-ups", "wake-ups", "CPU ms", "replies", "wake-ups", "CPU ms", "replies"
    }
    {
        split(floor[$1], f, " ")
        if ($1 == "clicks") label = sprintf("%d left clicks, %d ms apart", $2, gap)
        else if ($1 == "notches") label = sprintf("%d wheel notches, %d ms apart", $2, gap)
        else if ($1 == "keys") label = sprintf("%d keys typed, %d ms apart", $2, gap)
        else if ($1 == "titles") label = sprintf("%d title changes, %d ms apart", $2, interval)
        else if ($1 == "windows") label = sprintf("%d windows mapped and closed", $2)
        else if ($1 == "focus") label = sprintf("%d focus changes, %d ms apart", $2, change_interval)
        else if ($1 == "clipboard") label = sprintf("%d clipboard owners, %d ms apart", $2, change_interval)
        else label = sprintf("nothing for %d s", quiet)
        printf "%-36s %9s %9s %9.2f %9s | %9s %9.2f %9s\n", label, per($3, $2), per($4, $2), $5 * 100 / $2 / 1e6, per($6, $2), per(f[4], f[2]), f[5] * 100 / f[2] / 1e6, per(f[6], f[2])
    }' "$3" "$2"
}

# "mousemove ... mouseup 3 sleep <gap>" for $1 Back strokes (a press, the moves to the left at once, a release) into
# the array named $3.
back_strokes() {
    local -n arguments=$3
    arguments=()
    local s i
    for ((s = 0; s < $1; s++)); do
        arguments+=(mousemove 1000 500 mousedown 3)
        for ((i = 1; i <= steps; i++)); do
            arguments+=(mousemove $((1000 - 8 * i)) 500)
        done
        arguments+=(mouseup 3 sleep "$2")
    done
}

target_keys() {
    local keys
    read -r keys _ _ <<<"$(target_reading)"
    echo "$keys"
}

busy_desktop_cases() {
    # The second client the focus moves to, for the program's cases and the floor's.
    "$probe" companion >"$work/companion" 2>/dev/null &
    pids+=($!)
    for _ in $(seq 1 100); do
        [[ -s $work/companion ]] && break
        sleep 0.1
    done
    companion_window=$(head -n1 "$work/companion")
    [[ -n $companion_window ]] || { echo "the companion window did not map" >&2; exit 1; }
    "$probe" wait-grab 30000 >/dev/null &
    local probe_pid=$!
    "$program" >"$work/busy.log" 2>&1 &
    local busy_sorvel=$!
    pids+=("$busy_sorvel")
    wait "$probe_pid" || { echo "the program did not grab the right button again" >&2; cat "$work/busy.log" >&2; exit 1; }
    # Long enough for the main window to have drawn and loaded what it shows.
    sleep 5
    busy_case "$busy_sorvel" >"$work/busy-shown"
    # As at the start of the run: the main window, then the notice that the program keeps running.
    "$probe" close-windows "$busy_sorvel"
    sleep 2
    "$probe" close-windows "$busy_sorvel"
    sleep 1
    busy_threads=$work/busy-threads-closed busy_case "$busy_sorvel" >"$work/busy-closed"

    local check_arguments=() quick_arguments=() keys0 checked
    back_strokes "$busy_check_strokes" 0.1 check_arguments
    keys0=$(target_keys)
    xdotool "${check_arguments[@]}" >/dev/null 2>&1
    sleep 1
    checked=$(($(target_keys) - keys0))

    back_strokes "$quick_strokes" 0.05 quick_arguments
    local quick_t0 quick_keys quick_ms given_back0 quick_given_back
    given_back0=$(grep -c "waited too long" "$work/busy.log" || true)
    keys0=$(target_keys)
    start_hogs
    quick_t0=$(now_ns)
    xdotool "${quick_arguments[@]}" >/dev/null 2>&1
    quick_ms=$((($(now_ns) - quick_t0) / 1000000))
    stop_hogs
    # Keys still on their way once the hog stops arrive in time to count.
    sleep 2
    quick_keys=$(($(target_keys) - keys0))
    quick_given_back=$(($(grep -c "waited too long" "$work/busy.log" || true) - given_back0))
    kill "$busy_sorvel" && wait "$busy_sorvel" 2>/dev/null || true

    "$floor" >"$work/floor.log" 2>&1 &
    local floor_pid=$!
    pids+=("$floor_pid")
    "$probe" wait-grab 30000 >/dev/null || { echo "the floor did not grab the right button" >&2; exit 1; }
    busy_case "$floor_pid" >"$work/busy-floor"
    kill "$floor_pid" && wait "$floor_pid" 2>/dev/null || true

    echo
    busy_table "busy desktop, main window shown" "$work/busy-shown" "$work/busy-floor"
    echo
    busy_table "busy desktop, main window closed" "$work/busy-closed" "$work/busy-floor"
    echo "wake-ups by thread, main window closed (per 100 events; threads that slept throughout left out)"
    awk '{ line = sprintf("  %-10s", $1); for (i = 3; i <= NF; i++) { split($i, p, "="); line = line sprintf(" %s %.1f", p[1], p[2] * 100 / $2) } print line }' \
        "$work/busy-threads-closed"
    printf "Back strokes afterwards          %d of %d reached the client\n" "$checked" "$busy_check_strokes"
    echo
    echo "quick strokes under a CPU hog ($(nproc) busy processes)"
    printf "strokes                          %d of %d motion steps, 50 ms apart, drawn in %.1f s\n" \
        "$quick_strokes" "$steps" "$(awk -v ms="$quick_ms" 'BEGIN { print ms / 1000 }')"
    printf "keys at the client               %d of %d\n" "$quick_keys" "$quick_strokes"
    printf "presses given back late          %d\n" "$quick_given_back"
    # Replies could not be counted: say why once.
    [[ ! -s $work/replies.log ]] || sort -u "$work/replies.log" >&2
}

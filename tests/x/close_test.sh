#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Closing the window ends the program at once, in every state, with its status:
# 0, or 1 once a fatal error was reported. Under the sanitizer build the
# program must also end without a single sanitizer report (a leak included).
# Usage: close_test.sh PROGRAM CASE
#   idle            closed before any exam
#   reveal          closed while the prompts are being revealed
#   running         closed while an exam runs
#   finished        closed after an exam has timed out (takes two minutes),
#                   with no sound server for its beeps
#   results_swapped closed while an exam runs with --results, whose file
#                   was swapped meanwhile for another program's CSV: that file
#                   is left as it was, and the 中止 record is kept in the spool
#                   ($XDG_STATE_HOME/kestrand) for the file it was meant for
#   failure_box     closed after an exam has timed out (two minutes) whose
#                   record its results file could not take (the file made a
#                   link to /dev/full meanwhile), the box saying so open over
#                   the window: the close is not held back by the box, and
#                   the record stays in the spool
#   report_closed   the fatal report closed by its title bar
#   report_ok       the fatal report acknowledged with Enter
#   report_behind   the main window closed while the fatal report shows: the
#                   report is application-modal (shown without an event loop
#                   of its own), so the request is held back, both windows
#                   stay, and closing the report ends the program with 1
set -u
program=$1
case_name=$2
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
. "$(dirname "$0")/session.sh"
. "$(dirname "$0")/../program_copy.sh"

# A program directory of the test's own: the binary beside the sample
# passage, or, for the fatal report, beside no data.txt at all.
directory=$x_dir/program
program_copy "$program" "$directory" || x_fail "could not copy the program"
case $case_name in
    report_*) ;;
    *) cp "$source_dir/data/data.txt" "$directory/data.txt" ;;
esac

options=()
case $case_name in
    results_swapped | failure_box) options=(--results "$x_dir/results.csv") ;;
esac
export XDG_STATE_HOME=$x_dir/state
"$directory/kestrand" "${options[@]}" 2>"$x_dir/stderr" &
pid=$!
x_pids+=("$pid")
x_wait_window Kestrand
main_window=$(xdotool search --onlyvisible --name '^Kestrand$' | head -n1)
sleep 0.5  # let the first paint land before the first request

close_main() {
    wmctrl -i -c "$main_window" || x_fail "wmctrl could not ask the window to close"
}

# Waits until a second window titled Kestrand, the fatal report or a box, shows.
report_window() {
    local id
    for _ in $(seq 200); do
        id=$(xdotool search --onlyvisible --name '^Kestrand$' | grep -vx "$main_window" | head -n1)
        [ -n "$id" ] && { echo "$id"; return; }
        sleep 0.05
    done
    x_fail "no second window (the fatal report, or a box) appeared"
}

# The passage file's access time, set into the past here, moves when the
# program reads it: the exam start has run. Only where reads update it.
read_marker() {
    touch -a -d '2001-01-01' "$directory/data.txt"
    [ "$(stat -c %X "$directory/data.txt")" = "$(date -d 2001-01-01 +%s)" ] || return
    cat "$directory/data.txt" >/dev/null
    if [ "$(stat -c %X "$directory/data.txt")" = "$(date -d 2001-01-01 +%s)" ]; then
        echo "note: reads do not update access times here; not checked that the exam started" >&2
        return
    fi
    touch -a -d '2001-01-01' "$directory/data.txt"
    marker=yes
}
marker=no
check_read() {
    [ "$marker" = yes ] || return 0
    [ "$(stat -c %X "$directory/data.txt")" != "$(date -d 2001-01-01 +%s)" ] \
        || x_fail "the exam never started: data.txt was not read"
}

expected=0
case $case_name in
    idle)
        close_main
        ;;
    reveal)
        # Enter and the close request reach the program together, while it
        # is stopped: the exam starts, and the close waits in the queue for
        # the reveal's first turn of the event loop.
        read_marker
        kill -STOP "$pid"
        xdotool key Return
        close_main
        sleep 0.3  # the window manager passes the request on
        kill -CONT "$pid"
        ;;
    running)
        read_marker
        xdotool key Return
        sleep 2
        check_read
        close_main
        ;;
    results_swapped)
        read_marker
        xdotool key Return
        sleep 2
        check_read
        [ -s "$x_dir/results.csv" ] || x_fail "--results made no results file"
        # Put in its place as a spreadsheet saving another file over it would.
        foreign=$'name,score\r\nann,3\r\n'
        printf '%s' "$foreign" >"$x_dir/foreign.csv"
        mv "$x_dir/foreign.csv" "$x_dir/results.csv"
        close_main
        ;;
    finished)
        xdotool key Return
        sleep 128  # 120 s of exam, the ten beeps and the scoring, with room for late ticks
        close_main
        ;;
    failure_box)
        xdotool key Return
        sleep 2
        [ -s "$x_dir/results.csv" ] || x_fail "--results made no results file"
        ln -sf /dev/full "$x_dir/results.csv"
        sleep 126  # the rest of the exam, the beeps and the scoring
        box=$(report_window)
        close_main
        sleep 0.5
        ;;
    report_closed)
        expected=1
        xdotool key Return
        wmctrl -i -c "$(report_window)" || x_fail "wmctrl could not ask the report to close"
        ;;
    report_ok)
        expected=1
        xdotool key Return
        report=$(report_window)
        sleep 0.3
        xdotool windowactivate --sync "$report" key Return
        ;;
    report_behind)
        expected=1
        xdotool key Return
        report=$(report_window)
        close_main
        sleep 1
        kill -0 "$pid" 2>/dev/null || x_fail "the program ended behind its fatal report"
        shown=$(xdotool search --onlyvisible --name '^Kestrand$')
        grep -qx "$report" <<<"$shown" || x_fail "the fatal report went away when the window behind it was closed"
        grep -qx "$main_window" <<<"$shown" || x_fail "the main window closed behind its fatal report"
        wmctrl -i -c "$report" || x_fail "wmctrl could not ask the report to close"
        ;;
    *)
        x_fail "unknown case $case_name"
        ;;
esac

x_wait_end "$pid" "$case_name"
status=$x_status
[ "$case_name" = reveal ] && check_read
if grep -Eq 'Sanitizer|runtime error:' "$x_dir/stderr"; then
    cat "$x_dir/stderr" >&2
    x_fail "$case_name: a sanitizer reported an error"
fi
[ "$status" -eq "$expected" ] || { cat "$x_dir/stderr" >&2; x_fail "$case_name: exit status $status, expected $expected"; }
if [ "$case_name" = results_swapped ]; then
    [ "$(cat "$x_dir/results.csv")" = "$(printf '%s' "$foreign")" ] \
        || { od -c "$x_dir/results.csv" | head >&2; x_fail "the file swapped in was written to"; }
    kept=("$x_dir/state/kestrand"/*)
    [ ${#kept[@]} -eq 1 ] && [ -f "${kept[0]}" ] || x_fail "the spool holds ${#kept[@]} files, expected one record"
    [ "$(head -n1 "${kept[0]}")" = "$x_dir/results.csv" ] || x_fail "the record is kept for $(head -n1 "${kept[0]}")"
    grep -q ',中止,' "${kept[0]}" || x_fail "the record kept is not the exam's 中止 row: $(cat "${kept[0]}")"
fi
if [ "$case_name" = failure_box ]; then
    grep -q "沒有記錄下來" "$x_dir/stderr" && x_fail "the failure was said on standard error, not in the box"
    kept=("$x_dir/state/kestrand"/*.record)
    [ ${#kept[@]} -eq 1 ] && [ -f "${kept[0]}" ] && grep -q ',完成,' "${kept[0]}" \
        || x_fail "the spool does not hold the exam's 完成 record: ${kept[*]}"
fi
# The ten warning beeps and the time-out's, with no sound server to play them.
[ "$case_name" = finished ] && x_expect_silent_note "$x_dir/stderr"
echo "passed: $case_name: the close ended the program with status $status"

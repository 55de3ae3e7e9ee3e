#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# No exam vanishes, however the real program under an X server ends mid-exam
# with --results, a character typed and kept into the exam's record:
#   term, hup, int  SIGTERM, SIGHUP or SIGINT (a shutdown, a logout, Ctrl+C):
#                   the program ends as a close does, then by that signal;
#                   the exam's row is 中止, with the character typed
#   destroyed       its window destroyed by another X client (XDestroyWindow):
#                   ends as a close does, status 0, the row 中止
#   kill            SIGKILL
#   windowkill      xdotool windowkill, as xkill and "force quit" do
#   xserver         the X server gone
#                   these leave no row, and the exam's record in the spool;
#                   the next start delivers it as one row, 中斷, with the
#                   character typed, and the spool is empty again
# Usage: end_test.sh PROGRAM CASE
set -u
program=$1
case_name=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session.sh"
. "$here/../program_copy.sh"

program_copy "$program" "$x_dir/program" || x_fail "could not copy the program"
# Every prompt is 中: the character typed is the first cell's.
(set -o pipefail; printf '中%.0s' $(seq 300) | iconv -f UTF-8 -t CP950 >"$x_dir/program/data.txt") \
    || x_fail "could not write the passage"
results=$x_dir/results.csv
spool=$HOME/.local/state/kestrand

"$x_dir/program/kestrand" --results "$results" 2>"$x_dir/stderr" &
pid=$!
x_pids+=("$pid")
x_wait_window Kestrand
window=$(xdotool search --onlyvisible --name '^Kestrand$' | head -n1)
sleep 0.5  # let the first paint land before the first key
kept() { find "$spool" -name '*.record' 2>/dev/null | wc -l; }
# The exam has started once its record is kept in the spool; a key lost to
# a window not yet active is pressed again.
for _ in 1 2 3; do
    xdotool windowactivate --sync "$window" key Return
    for _ in $(seq 40); do
        [ "$(kept)" -eq 1 ] && break 2
        sleep 0.05
    done
done
[ "$(kept)" -eq 1 ] || x_fail "$case_name: no exam started"
sleep 0.5
xdotool type --delay 100 '中中'
sleep 6  # the running exam's record is kept afresh every 5 s

# The rows of the results file, one line each: status, then the first two
# answer cells.
rows() {
    python3 - "$results" <<'EOF'
import csv, sys
with open(sys.argv[1], newline="", encoding="utf-8-sig") as f:
    rows = list(csv.reader(f))[1:]
for row in rows:
    print(row[11], *row[5].split("|")[:2])
EOF
}

expected_status=
case $case_name in
    term | hup | int)
        kill -"${case_name^^}" "$pid"
        expected_status=$((128 + $(kill -l "${case_name^^}")))
        expected_row="中止 中 中"
        ;;
    destroyed)
        python3 - "$window" <<'EOF' || x_fail "could not destroy the window"
import ctypes, sys
x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
display = x11.XOpenDisplay(None)
x11.XDestroyWindow(ctypes.c_void_p(display), ctypes.c_ulong(int(sys.argv[1])))
x11.XSync(ctypes.c_void_p(display), 0)
EOF
        expected_status=0
        expected_row="中止 中 中"
        ;;
    kill) kill -KILL "$pid" ;;
    windowkill) xdotool windowkill "$window" ;;
    xserver) kill "${x_pids[0]}" ;;
    *) x_fail "unknown case $case_name" ;;
esac
x_wait_end "$pid" "$case_name"
if grep -Eq 'ERROR: AddressSanitizer|runtime error:' "$x_dir/stderr" \
    || { [ -n "$expected_status" ] && grep -q 'Sanitizer' "$x_dir/stderr"; }; then
    cat "$x_dir/stderr" >&2
    x_fail "$case_name: a sanitizer reported an error"
fi

if [ -n "$expected_status" ]; then
    [ "$x_status" -eq "$expected_status" ] \
        || { cat "$x_dir/stderr" >&2; x_fail "$case_name: exit status $x_status, expected $expected_status"; }
    [ "$(rows)" = "$expected_row" ] || x_fail "$case_name: the rows are '$(rows)', expected '$expected_row'"
    [ "$(kept)" -eq 0 ] || x_fail "$case_name: the spool still keeps a record"
    exit 0
fi

# Ended without a word: nothing in the file, the record in the spool.
[ -z "$(rows)" ] || x_fail "$case_name: rows written by a program that could not end the exam: $(rows)"
[ "$(kept)" -eq 1 ] || x_fail "$case_name: the spool keeps $(kept) records, expected 1"
# The next start delivers it, on a display of its own.
QT_QPA_PLATFORM=offscreen "$x_dir/program/kestrand" --results "$results" 2>"$x_dir/stderr-next" &
next=$!
x_pids+=("$next")
for _ in $(seq 100); do
    [ -n "$(rows)" ] && break
    sleep 0.05
done
kill -TERM "$next"
x_wait_end "$next" "$case_name, the next start"
[ "$(rows)" = "中斷 中 中" ] || { cat "$x_dir/stderr-next" >&2; x_fail "$case_name: the next start wrote '$(rows)', expected '中斷 中 中'"; }
[ "$(kept)" -eq 0 ] || x_fail "$case_name: the spool still keeps a record after the next start"
exit 0

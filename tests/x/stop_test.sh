#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The real binary under an X server, stopped (SIGSTOP) for 10 s in the
# middle of an exam, as a frozen machine or a swap storm would hold it: the
# clock then shows the time truly left, and the time-out comes within 0.5 s
# of 120 s after Enter (stop_driver.py, reading the window through the
# accessibility interface); the exam's row in the results file notes the
# stop. Takes two and a half minutes.
# Usage: stop_test.sh PROGRAM
set -u
program=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session.sh"
. "$here/../e2e/im_session.sh"
. "$here/../program_copy.sh"
im_start_bus
im_start_a11y

directory=$x_dir/program
program_copy "$program" "$directory" || x_fail "could not copy the program"
cp "$here/../../data/data.txt" "$directory/data.txt"

results=$x_dir/results.csv
"$directory/kestrand" --results "$results" 2>"$x_dir/stderr" &
pid=$!
x_pids+=("$pid")
x_wait_window Kestrand
sleep 0.5  # let the first paint land before the first key

/usr/bin/python3 "$here/stop_driver.py" "$pid" "$results" || { cat "$x_dir/stderr" >&2; x_fail "the stopped exam"; }
x_close_expect "$pid" 0
echo "passed: a 10 s stop mid-exam did not move the time-out"

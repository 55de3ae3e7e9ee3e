#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Every answer is typed: on the real program under an X server with a window
# manager and the accessibility bus on, as a screen reader has it, the
# editable-text calls of AT-SPI (set, insert, delete, cut, paste) on the
# cells and the top bar's boxes change nothing, before an exam and during
# one, and the 中止 row of the exam, closed mid-way, counts those on the
# cells during the exam in 備註 (x/accessible_write_driver.py).
# Usage: accessible_write_test.sh PROGRAM
set -u
program=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session.sh"
. "$here/../e2e/im_session.sh"
. "$here/../program_copy.sh"
im_start_bus
im_start_a11y

program_copy "$program" "$x_dir/program" || x_fail "could not copy the program"
cp "$here/../../data/data.txt" "$x_dir/program/data.txt"
"$x_dir/program/kestrand" --results "$x_dir/results.csv" 2>"$x_dir/stderr" &
pid=$!
x_pids+=("$pid")
x_wait_window Kestrand
sleep 0.5  # let the first paint land before the first key

PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 "$here/accessible_write_driver.py" "$pid" "$x_dir/results.csv" \
    || { cat "$x_dir/stderr" >&2; x_fail "the accessible writes were not all refused and counted"; }
x_wait_end "$pid" "closed mid-exam"
[ "$x_status" -eq 0 ] || { cat "$x_dir/stderr" >&2; x_fail "exit status $x_status, expected 0"; }

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The menu entry's action for the summary (desktop/kestrand.desktop,
# 「Kestrand 成績總覽」) run as a desktop runs it, under X: with the lab's
# results configured, the summary window opens on them; with none, a box
# says what it needs and how to configure it, and the program ends with
# status 2 once it is closed.
# Usage: summary_menu_test.sh PROGRAM DESKTOP_FILE SUMMARY_ROWS
# (SUMMARY_ROWS: bench/summary_rows, which writes a results file)
set -u
program=$1
desktop_file=$2
summary_rows=$3
. "$(dirname "$0")/session.sh"
# A lab's results file of 40 exams and a last row cut short, which the
# summary says on standard error with the file's name.
results="$x_dir/lab results.csv"
"$summary_rows" 40 "$results" || x_fail "could not write a results file"
printf '2026-01-05T08:30:00+08:00,cut' >>"$results"

# The action's Exec line, its program named by the path under test.
exec_line=$(awk '/^\[Desktop Action summary\]/ {in_action = 1; next} /^\[/ {in_action = 0}
    in_action && /^Exec=/ {sub(/^Exec=/, ""); print}' "$desktop_file")
[ "${exec_line%% *}" = kestrand ] || x_fail "the summary action runs '$exec_line', not kestrand"
read -r -a command <<<"$exec_line"
command[0]=$program

# With none configured, a desktop user, who sees no standard error, is told
# in a box; the line is on standard error all the same, and closing the box
# ends the program with status 2.
"${command[@]}" >"$x_dir/out" 2>"$x_dir/err" &
pid=$!
x_pids+=("$pid")
x_wait_window 'Kestrand'
kill -0 "$pid" 2>/dev/null || x_fail "the program ended without its box: $(cat "$x_dir/err")"
grep -qF -- "--summary needs" "$x_dir/err" || x_fail "with no results configured: $(cat "$x_dir/out" "$x_dir/err")"
if [ -n "${KESTRAND_SCREENSHOT_DIR:-}" ]; then
    import -window root "$KESTRAND_SCREENSHOT_DIR/summary-unconfigured.png" || true
fi
wmctrl -c 'Kestrand' || x_fail "wmctrl could not ask the box to close"
x_wait_end "$pid" "the box closed"
[ "$x_status" -eq 2 ] || x_fail "exit status $x_status after the box closed, expected 2"

mkdir -p "$XDG_CONFIG_HOME/kestrand"
printf 'results="%s"\n' "$results" >"$XDG_CONFIG_HOME/kestrand/kestrand.conf"
"${command[@]}" >"$x_dir/out" 2>"$x_dir/err" &
pid=$!
x_pids+=("$pid")
x_wait_window 'Kestrand 成績摘要'
kill -0 "$pid" 2>/dev/null || x_fail "the summary ended: $(cat "$x_dir/err")"
# The configured file is the one read: it holds a row cut short, said on
# standard error with its name.
grep -qF "$results" "$x_dir/err" || x_fail "the summary did not read $results: $(cat "$x_dir/err")"
wmctrl -c 'Kestrand 成績摘要' || x_fail "wmctrl could not ask the window to close"
x_wait_end "$pid" "closed"
[ "$x_status" -eq 0 ] || x_fail "exit status $x_status after the close"

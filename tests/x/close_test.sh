#!/usr/bin/env bash
# Closing the window through the window manager ends the program at once with
# status 0.
set -u
program=$1
. "$(dirname "$0")/session.sh"

"$program" &
pid=$!
x_pids+=("$pid")
x_wait_window Kestrand
sleep 0.5  # let the first paint land before the close request

wmctrl -c Kestrand || x_fail "wmctrl could not ask the window to close"
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
done
kill -0 "$pid" 2>/dev/null && x_fail "the program still runs 5 s after its window was closed"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || x_fail "exit status $status, expected 0"
echo "PASS: closing the window ended the program with status 0"

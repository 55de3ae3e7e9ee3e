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

x_close_expect "$pid" 0
echo "PASS: closing the window ended the program with status 0"

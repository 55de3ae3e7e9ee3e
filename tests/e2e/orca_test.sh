#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# One real-time exam on the real program with the Orca screen reader, as a
# blind user would have it: a private X server with a window manager, a
# private session bus and the accessibility bus, then Orca with fresh
# preferences and its debug log, then the program. No speech server: Orca
# writes everything it says into its debug log, with the time of day, and
# orca_driver.py reads it from there.
#
# Usage: orca_test.sh PROGRAM
# With ORCA_TEST_KEEP_LOG=FILE, Orca's debug log is kept there.
set -u
here=$(cd "$(dirname "$0")" && pwd)
program=$1

. "$here/../x/session.sh"
. "$here/im_session.sh"
. "$here/../program_copy.sh"
im_start_bus
im_start_a11y

mkdir "$x_dir/orca"
cp "$here/orca/orca-customizations.py" "$x_dir/orca/"
program_copy "$program" "$x_dir/app" || x_fail "could not copy the program"
PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 "$here/orca_driver.py" --passage >"$x_dir/app/data.txt" \
    || x_fail "could not write the passage"

# Orca starts only where no other Orca of this user runs.
if pgrep -u "$(id -u)" -x orca >/dev/null; then
    echo "SKIP: an Orca of this user is running already" >&2
    exit 77
fi
orca_log=$x_dir/orca.log
# In English, whatever the machine's locale: the start is told by "Screen reader on."
LANGUAGE= LC_ALL=C.UTF-8 orca --user-prefs "$x_dir/orca" --debug-file "$orca_log" >"$x_dir/orca.out" 2>&1 &
orca_pid=$!
# Orca may take its time over SIGTERM, or hang in it: killed before the rest.
orca_end() {
    kill "$orca_pid" 2>/dev/null
    for _ in $(seq 50); do
        kill -0 "$orca_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -9 "$orca_pid" 2>/dev/null
    wait "$orca_pid" 2>/dev/null
    [ -n "${ORCA_TEST_KEEP_LOG:-}" ] && cp "$orca_log" "$ORCA_TEST_KEEP_LOG"
    x_cleanup
}
trap orca_end EXIT
for _ in $(seq 300); do
    grep -q "SPEECH OUTPUT: 'Screen reader on.'" "$orca_log" 2>/dev/null && break
    kill -0 "$orca_pid" 2>/dev/null || x_fail "Orca ended at start-up: $(tail -n 20 "$x_dir/orca.out")"
    sleep 0.1
done
grep -q "SPEECH OUTPUT: 'Screen reader on.'" "$orca_log" || x_fail "Orca did not start: $(tail -n 20 "$x_dir/orca.out")"

"$x_dir/app/kestrand" >"$x_dir/program.log" 2>&1 &
program_pid=$!
x_pids+=("$program_pid")
x_wait_window Kestrand

E2E_PROGRAM_PID=$program_pid ORCA_PID=$orca_pid ORCA_LOG=$orca_log PYTHONDONTWRITEBYTECODE=1 \
    /usr/bin/python3 "$here/orca_driver.py"
status=$?
if [ "$status" -ne 0 ]; then
    for part in program.log orca.out; do
        echo "--- $part" >&2
        tail -n 20 "$x_dir/$part" >&2
    done
    echo "--- what Orca said" >&2
    grep -o "SPEECH OUTPUT: .*" "$orca_log" | tail -n 30 >&2
fi
exit "$status"

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program under X with --results on a private server that hangs
# mid-exam: its table locked by another session (locked), or every process
# of the server stopped (stopped). Closing the window ends the program within
# a few seconds, the exam's 中止 record in the spool; once the server answers
# again, the next start delivers it, one row.
# Usage: postgresql_hung_test.sh SETUP_SQL PROGRAM CASE
set -u
setup=$1
program=$2
case_name=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../x/session.sh"
. "$here/postgresql_server.sh"
. "$here/../program_copy.sh"
pg_start "$setup" || x_fail "no private PostgreSQL server"
trap 'pg_stop; x_cleanup' EXIT

program_copy "$program" "$x_dir/program" || x_fail "could not copy the program"
cp "$here/../../data/data.txt" "$x_dir/program/data.txt"
export XDG_STATE_HOME=$x_dir/state
rows() { pg_admin -At -c "SELECT string_agg(status, ',') FROM exam_results"; }
kept() { find "$XDG_STATE_HOME/kestrand" -name '*.record' 2>/dev/null | wc -l; }

"$x_dir/program/kestrand" --results "$pg_lab_uri" 2>"$x_dir/stderr" &
pid=$!
x_pids+=("$pid")
x_wait_window Kestrand
sleep 0.5  # let the first paint land before the first key
# The exam has started once its record is kept in the spool; a key lost to
# a window not yet active is pressed again.
for _ in 1 2 3; do
    xdotool search --onlyvisible --name '^Kestrand$' windowactivate --sync key Return
    for _ in $(seq 40); do
        [ "$(kept)" -eq 1 ] && break 2
        sleep 0.05
    done
done
[ "$(kept)" -eq 1 ] || x_fail "$case_name: no exam started"
sleep 0.5

holder=
case $case_name in
    locked)
        PGAPPNAME=holder pg_admin -c "BEGIN; LOCK TABLE exam_results IN ACCESS EXCLUSIVE MODE; SELECT pg_sleep(120);" \
            >/dev/null 2>&1 &
        holder=$!
        for _ in $(seq 100); do
            [ "$(pg_admin -At -c "SELECT count(*) FROM pg_locks WHERE mode = 'AccessExclusiveLock' AND
                relation = 'exam_results'::regclass")" = 1 ] && break
            sleep 0.05
        done
        ;;
    stopped) kill -STOP $(pg_server_pids) ;;
    *) x_fail "unknown case $case_name" ;;
esac

started=${EPOCHREALTIME/./}
wmctrl -c Kestrand || x_fail "wmctrl could not ask the window to close"
# 3 s for the server, then it is given up on.
for _ in $(seq 120); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
done
kill -0 "$pid" 2>/dev/null && x_fail "$case_name: the program still runs 6 s after the close"
took=$(((${EPOCHREALTIME/./} - started) / 1000))
wait "$pid"
status=$?
[ "$status" -eq 0 ] || { cat "$x_dir/stderr" >&2; x_fail "$case_name: exit status $status, expected 0"; }
echo "closed in $took ms"
[ "$(kept)" -eq 1 ] || { cat "$x_dir/stderr" >&2; x_fail "$case_name: the spool keeps $(kept) records, expected 1"; }
grep -q ',中止,' "$XDG_STATE_HOME"/kestrand/*.record || x_fail "$case_name: the record kept is not the exam's 中止"

# The server answers again: the next start delivers the record, once.
case $case_name in
    locked)
        # Its session ended, not only its client: a backend asleep holds the lock on.
        pg_admin -c "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = 'holder'" \
            >/dev/null
        wait "$holder"
        ;;
    stopped) kill -CONT $(pg_server_pids) ;;
esac
QT_QPA_PLATFORM=offscreen "$x_dir/program/kestrand" --results "$pg_lab_uri" 2>"$x_dir/stderr-next" &
next=$!
x_pids+=("$next")
for _ in $(seq 200); do
    [ "$(kept)" -eq 0 ] && break
    sleep 0.05
done
kill -TERM "$next"
wait "$next"
[ "$(kept)" -eq 0 ] || { cat "$x_dir/stderr-next" >&2; x_fail "$case_name: the next start left the record kept"; }
# A server that took the row late (its session given up on only after the
# commit) holds it once all the same.
[ "$(rows)" = 中止 ] || { cat "$x_dir/stderr-next" >&2; x_fail "$case_name: the server holds '$(rows)', expected one 中止 row"; }
echo PASS

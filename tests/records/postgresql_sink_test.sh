#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# One case of the PostgreSQL sink's tests, on a private server set up from
# setup.sql with the other databases and logins the cases need: "empty" with
# no table, "bare" with a table lacking columns, a login "stale" whose
# passfile line holds a password the server does not take, a login "owner"
# that may also delete rows, a login "partial" that may insert two columns
# only, and a reader's login "teacher". Each case has a
# server of its own, so that the cases run side by side:
#   calls          test_postgresql_sink: rows, refusals, reading back, and
#                  stalls (a listener that takes connections and never
#                  answers, and the server's processes stopped by its
#                  postmaster.pid; the trap resumes them)
#   check_results  the real binary's --check-results: 0 for the set-up
#                  database; 2 and one line on standard error, naming the
#                  server, for a URI with a password, a refused connection
#                  and a database without the table; with no argument, the
#                  configured server: the reader's login refused, naming
#                  the role to grant; no row left by any check
#   silent_server  --check-results on the silent listener: given up on after
#                  the URI's connect_timeout, or PGCONNECT_TIMEOUT's, or ten
#                  seconds when neither names one
#   down_at_start  a server down when an exam's program starts: said once,
#                  and the program runs all the same
#   slip           --slip reads a record back through the reader's login,
#                  asking the server for that exam's row alone among 301
#                  (pg_stat_statements counts the rows its query returned),
#                  and is refused the lab's
#   summary        --summary --pdf reads it through the reader's login too
#   waiting        a 中斷 record an earlier run kept for the lab's server,
#                  whose table (the earlier setup's) refuses it: every start
#                  says so under X, one line and a box naming how many wait,
#                  since when and why; closing the window with the box open
#                  ends the program; once the table is upgraded the next
#                  start delivers it and says nothing
# Usage: postgresql_sink_test.sh SETUP_SQL TEST_PROGRAM KESTRAND CASE
set -u
setup=$1
program=$2
kestrand=$3
case_name=$4
case $case_name in
    calls | check_results | silent_server | down_at_start | slip | summary | waiting) ;;
    *) echo "FAIL: unknown case $case_name" >&2; exit 2 ;;
esac
. "$(dirname "$0")/postgresql_server.sh"
pg_start "$setup" || { echo "FAIL: no private PostgreSQL server" >&2; exit 1; }
admin() { psql -X -q -h "$pg_dir/socket" -p "$pg_port" -U admin -v ON_ERROR_STOP=1 "$@" >/dev/null; }
admin_rows() { psql -X -At -h "$pg_dir/socket" -p "$pg_port" -U admin -d exams -c "$1"; }
admin -d postgres -c "CREATE DATABASE empty" -c "CREATE DATABASE bare" || exit 1
admin -d bare -c "CREATE TABLE exam_results (exam_id uuid PRIMARY KEY, ended timestamptz)" \
    -c "GRANT INSERT ON exam_results TO kestrand_writer" || exit 1
admin -d postgres -c "CREATE ROLE stale LOGIN PASSWORD 'right' IN ROLE kestrand_writer" \
    -c "CREATE ROLE teacher LOGIN PASSWORD 'teacher' IN ROLE kestrand_reader" || exit 1
admin -d exams -c "CREATE ROLE owner LOGIN PASSWORD 'owner' IN ROLE kestrand_writer" \
    -c "GRANT DELETE ON exam_results TO owner" \
    -c "CREATE ROLE partial LOGIN PASSWORD 'partial'" -c "GRANT INSERT (exam_id, ended) ON exam_results TO partial" \
    || exit 1
echo "127.0.0.1:$pg_port:exams:owner:owner" >>"$PGPASSFILE"
echo "127.0.0.1:$pg_port:exams:partial:partial" >>"$PGPASSFILE"
echo "127.0.0.1:$pg_port:*:lab:$pg_lab_password" >>"$PGPASSFILE"
echo "127.0.0.1:$pg_port:*:stale:wrong" >>"$PGPASSFILE"
echo "127.0.0.1:$pg_port:*:teacher:teacher" >>"$PGPASSFILE"
# The connection's own defaults are looked at: none from the environment.
unset PGOPTIONS PGCONNECT_TIMEOUT
out=$pg_dir/lab/out
err=$pg_dir/lab/err
reader_uri="postgresql://teacher@127.0.0.1:$pg_port/exams"
mkdir -m 700 "$pg_dir/lab/run"

# A listener that takes every connection and never answers: connected, no
# server ever speaks. For three minutes at most, however the test ends; its
# port in silent_port.
silent_port=
start_silent_listener() {
    python3 -c 'import socket, time
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(8); s.settimeout(1)
print(s.getsockname()[1], flush=True)
held, end = [], time.monotonic() + 180
while time.monotonic() < end:
    try: held.append(s.accept()[0])
    except socket.timeout: pass' >"$pg_dir/lab/silent" &
    trap "kill $! 2>/dev/null; pg_stop" EXIT
    for _ in $(seq 50); do [ -s "$pg_dir/lab/silent" ] && break; sleep 0.1; done
    silent_port=$(cat "$pg_dir/lab/silent")
    [ -n "$silent_port" ] || { echo "FAIL: the silent listener did not start" >&2; exit 1; }
}

# A record put there by the administrator, as a lab's program would have.
exam_id=5b1f7c42-9d3e-4a61-8c0b-2f6e9a7d1c35
insert_record() {
    admin -d exams -c "INSERT INTO exam_results VALUES ('$exam_id', '2026-12-22 14:05:09+08', '李大同', '/srv/題目.txt',
    0, repeat('字', 150), repeat('字|', 149) || 'X', 149, 74, true, '2026-12-22 14:03:08+08', 120.0, '完成',
    '機房 2-11', '1.0', '')" || exit 1
}

failures=0
case $case_name in
calls)
    start_silent_listener
    export KESTRAND_TEST_PG_PORT=$pg_port
    export KESTRAND_TEST_PG_ADMIN="host=$pg_dir/socket port=$pg_port user=admin dbname=exams"
    export KESTRAND_TEST_PG_PID_FILE="$pg_dir/data/postmaster.pid"
    export KESTRAND_TEST_SILENT_PORT=$silent_port
    "$program" || failures=1
    ;;

check_results)
    env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$kestrand" --check-results "$pg_lab_uri" >"$out" 2>"$err"
    status=$?
    [ "$status" -eq 0 ] && grep -qF "$pg_lab_uri" "$out" && [ ! -s "$err" ] || {
        echo "FAIL: --check-results $pg_lab_uri: status $status, $(cat "$out" "$err")" >&2
        failures=$((failures + 1))
    }
    for refused in "postgresql://lab:secret@127.0.0.1:$pg_port/exams|PGPASSFILE" \
        "postgresql://lab@127.0.0.1:1/exams|127.0.0.1:1/exams" \
        "postgres://lab@127.0.0.1:$pg_port/empty|127.0.0.1:$pg_port/empty"; do
        uri=${refused%%|*}
        named=${refused#*|}
        env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$kestrand" --check-results "$uri" >"$out" 2>"$err"
        status=$?
        if [ "$status" -ne 2 ] || [ "$(wc -l <"$err")" -ne 1 ] || ! grep -qF "$named" "$err" || [ -s "$out" ]; then
            echo "FAIL: --check-results $uri: status $status, $(cat "$out" "$err")" >&2
            failures=$((failures + 1))
        fi
    done
    # With no argument, the results a configuration file sets, as an exam
    # would send its records there: the reader's login refused, naming the
    # role to grant it; the lab's taken.
    mkdir -p "$pg_dir/lab/config/kestrand"
    for configured in "$reader_uri|2|GRANT kestrand_writer TO teacher;" "$pg_lab_uri|0|$pg_lab_uri"; do
        IFS='|' read -r uri expected named <<<"$configured"
        echo "results=$uri" >"$pg_dir/lab/config/kestrand/kestrand.conf"
        env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME="$pg_dir/lab/config" XDG_CONFIG_DIRS="$pg_dir/lab/none" \
            timeout 20 "$kestrand" --check-results >"$out" 2>"$err"
        status=$?
        said=$([ "$expected" -eq 0 ] && cat "$out" || cat "$err")
        if [ "$status" -ne "$expected" ] || [ "$(cat "$out" "$err" | wc -l)" -ne 1 ] || ! grep -qF "$named" <<<"$said"
        then
            echo "FAIL: --check-results, configured $uri: status $status, $(cat "$out" "$err")" >&2
            failures=$((failures + 1))
        fi
    done
    rows=$(admin_rows "SELECT count(*) FROM exam_results")
    [ "$rows" = 0 ] || { echo "FAIL: the checks left $rows rows" >&2; failures=$((failures + 1)); }
    ;;

silent_server)
    start_silent_listener
    for timing in "?connect_timeout=2||1|5" "||9|14" "|2|1|5"; do
        IFS='|' read -r query variable least most <<<"$timing"
        started=${EPOCHREALTIME/./}
        env -u DISPLAY -u WAYLAND_DISPLAY -u PGCONNECT_TIMEOUT ${variable:+PGCONNECT_TIMEOUT=$variable} timeout 30 \
            "$kestrand" --check-results "postgresql://lab@127.0.0.1:$silent_port/exams$query" >"$out" 2>"$err"
        status=$?
        took=$(((${EPOCHREALTIME/./} - started) / 1000))  # milliseconds
        if [ "$status" -ne 2 ] || [ "$took" -lt $((least * 1000)) ] || [ "$took" -gt $((most * 1000)) ] ||
            ! grep -qF "127.0.0.1:$silent_port/exams" "$err"; then
            echo "FAIL: silent server, URI ending '$query', PGCONNECT_TIMEOUT '$variable': status $status after" \
                "${took} ms, $(cat "$err")" >&2
            failures=$((failures + 1))
        fi
    done
    ;;

down_at_start)
    # Said once on standard error, and the program runs all the same (its
    # records go to the spool); here it is ended by the timeout (124), never
    # refused (2). On Qt's offscreen platform: no display to share.
    mkdir -p "$pg_dir/lab/state"
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen XDG_STATE_HOME="$pg_dir/lab/state" \
        XDG_RUNTIME_DIR="$pg_dir/lab/run" timeout 5 "$kestrand" --results "postgresql://lab@127.0.0.1:1/exams" \
        >"$out" 2>"$err"
    status=$?
    if [ "$status" -ne 124 ] || [ "$(grep -c '127.0.0.1:1/exams' "$err")" -ne 1 ] || ! grep -qF "暫存區" "$err"; then
        echo "FAIL: a server down at start: status $status, $(cat "$err")" >&2
        failures=$((failures + 1))
    fi
    ;;

slip)
    # By its id, through the reader's login; the lab's login, which may not
    # read, is refused naming the server.
    insert_record
    # 300 other exams beside it, and the rows each query returns counted.
    admin -d exams -c "INSERT INTO exam_results SELECT gen_random_uuid(), ended, candidate || n, passage_path,
        passage_offset, expected, answers, hits, speed, passed, started, seconds, status, seat, version, notes
        FROM exam_results, generate_series(1, 300) AS n" || exit 1
    admin -d postgres -c "ALTER SYSTEM SET shared_preload_libraries = 'pg_stat_statements'" || exit 1
    pg_server_stop && pg_server_start || { echo "FAIL: the server did not start again" >&2; exit 1; }
    admin -d exams -c "CREATE EXTENSION pg_stat_statements" || exit 1
    env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$pg_dir/lab/run" timeout 20 "$kestrand" --slip "$reader_uri" \
        "$exam_id" "$pg_dir/lab/slip.pdf" >"$out" 2>"$err"
    status=$?
    if [ "$status" -ne 0 ] || [ -s "$err" ] \
        || ! pdftotext "$pg_dir/lab/slip.pdf" - | grep -qF "$exam_id" \
        || ! pdftotext "$pg_dir/lab/slip.pdf" - | grep -qF "149 / 150" \
        || ! pdftotext "$pg_dir/lab/slip.pdf" - | grep -qF "考生：李大同"; then
        echo "FAIL: --slip $reader_uri: status $status, $(cat "$out" "$err"; pdftotext "$pg_dir/lab/slip.pdf" -)" >&2
        failures=$((failures + 1))
    fi
    returned=$(psql -X -q -t -A -h "$pg_dir/socket" -p "$pg_port" -U admin -d exams -c "SELECT s.rows
        FROM pg_stat_statements s JOIN pg_roles r ON r.oid = s.userid
        WHERE r.rolname = 'teacher' AND s.query LIKE 'SELECT %FROM exam_results%'")
    if [ "$returned" != 1 ]; then
        echo "FAIL: --slip $reader_uri asked the server for rows: '$returned' returned, expected the exam's alone" >&2
        failures=$((failures + 1))
    fi
    env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$pg_dir/lab/run" timeout 20 "$kestrand" --slip "$pg_lab_uri" \
        "$exam_id" "$pg_dir/lab/refused.pdf" >"$out" 2>"$err"
    status=$?
    if [ "$status" -ne 2 ] || [ -s "$out" ] || ! grep -qF "127.0.0.1:$pg_port/exams" "$err" \
        || [ -e "$pg_dir/lab/refused.pdf" ]; then
        echo "FAIL: --slip $pg_lab_uri: status $status, $(cat "$out" "$err")" >&2
        failures=$((failures + 1))
    fi
    ;;

summary)
    # Without a display: the record, passed, its candidate's name as
    # printed, named with its source.
    insert_record
    env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$pg_dir/lab/run" timeout 30 "$kestrand" --summary \
        "$reader_uri" --pdf "$pg_dir/lab/summary.pdf" >"$out" 2>"$err"
    status=$?
    summary_text=$(pdftotext "$pg_dir/lab/summary.pdf" - 2>/dev/null)
    if [ "$status" -ne 0 ] || ! grep -qF "李大同" <<<"$summary_text" || ! grep -qF "$reader_uri" <<<"$summary_text" \
        || ! grep -qF "100.0%" <<<"$summary_text"; then
        echo "FAIL: --summary $reader_uri --pdf: status $status, $(cat "$out" "$err"; echo "$summary_text")" >&2
        failures=$((failures + 1))
    fi
    ;;

waiting)
    admin -d exams -c "ALTER TABLE exam_results DROP CONSTRAINT exam_results_status_check" \
        -c "ALTER TABLE exam_results ADD CHECK (status IN ('完成', '中止'))" || exit 1
    unset QT_QPA_PLATFORM
    . "$(dirname "$0")/../x/session.sh"
    trap 'x_cleanup; pg_stop' EXIT
    export TZ=UTC XDG_STATE_HOME=$pg_dir/lab/state
    spool=$XDG_STATE_HOME/kestrand
    mkdir -p "$spool"
    kept=$spool/$exam_id.record
    { echo "$pg_lab_uri"
      printf '%s\r\n' "2026-12-22T14:05:09+08:00,李大同,/srv/題目.txt,0,$(printf '字%.0s' $(seq 150)),,0,0,,$(
          )2026-12-22T14:03:08+08:00,60.0,中斷,機房 2-11,1.0,,$exam_id"; } >"$kept"
    touch -d '2026-12-22 06:05:30' "$kept"
    # Starts the program, waits for its window and for the delivery to be
    # over (a box, or the record gone from the spool), then closes the
    # window and waits for the program to end; the box's window id, if
    # any, in box.
    start_and_close() {
        "$kestrand" --results "$pg_lab_uri" >"$out" 2>"$err" &
        local pid=$!
        x_pids+=("$pid")
        x_wait_window Kestrand
        local main
        main=$(xdotool search --onlyvisible --name '^Kestrand$' | head -n1)
        box=
        for _ in $(seq 200); do
            box=$(xdotool search --onlyvisible --name '^Kestrand$' | grep -vx "$main" | head -n1)
            [ -n "$box" ] || [ ! -e "$kept" ] && break
            sleep 0.05
        done
        [ -z "$box" ] || { [ -n "${KESTRAND_TEST_SHOT:-}" ] && import -window root "$KESTRAND_TEST_SHOT"; }
        wmctrl -i -c "$main" || x_fail "wmctrl could not ask the window to close"
        x_wait_end "$pid" "closed with the box open"
        [ "$x_status" -eq 0 ] || x_fail "the close ended the program with status $x_status"
    }
    for start in 1 2; do
        start_and_close
        [ -n "$box" ] || x_fail "start $start: no box said that a record waits"
        [ -e "$kept" ] || x_fail "start $start: the refused record left the spool"
        said=$(cat "$err")
        if [ "$(wc -l <<<"$said")" -ne 1 ] || ! grep -qF "有 1 筆成績還沒有寫進 $pg_lab_uri" <<<"$said" \
            || ! grep -qF "2026-12-22 06:05" <<<"$said" || ! grep -qF "exam_results_status_check" <<<"$said" \
            || ! grep -qF "$spool" <<<"$said"; then
            echo "FAIL: start $start: what the start said of the waiting record: $said" >&2
            failures=$((failures + 1))
        fi
    done
    admin -d exams -f "$(dirname "$setup")/upgrade-interrupted.sql" || exit 1
    start_and_close
    [ -z "$box" ] || x_fail "a box showed though the record was delivered: $(cat "$err")"
    [ ! -e "$kept" ] || x_fail "the record was not delivered once the table takes it: $(cat "$err")"
    [ ! -s "$err" ] || { echo "FAIL: the start that delivered it said: $(cat "$err")" >&2; failures=$((failures + 1)); }
    rows=$(admin_rows "SELECT count(*) FROM exam_results WHERE exam_id = '$exam_id' AND status = '中斷'")
    [ "$rows" = 1 ] || { echo "FAIL: the table holds $rows rows of the record" >&2; failures=$((failures + 1)); }
    ;;
esac
[ "$failures" -eq 0 ]

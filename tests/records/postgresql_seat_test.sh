#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The real binary as a seat in a sitting on a private PostgreSQL server set
# up from docs/postgresql/ (offscreen, each seat's state folder its own),
# one case per run:
#   join   a number not on the roster, one signed in at another seat and a
#          sitting that does not exist refused, exit 2 and one line in
#          words; a seat joined and signed in waits: no exam before the start
#   start  three seats started at once: each exam's start (its started
#          event's time on the seat) within 50 ms after the sitting's moment
#   away   the server stopped mid-exam and started again: the seat's events
#          reach it in the order they happened, each once, none lost; the
#          seat killed with SIGKILL and started again is back, its exam
#          中斷, and no second exam is dealt to it until a re-sit is granted,
#          which it then starts
#   spool  a seat killed mid-exam leaves its 中斷 record kept for its
#          sitting: a plain run on the same server from the same account
#          delivers none of it and says it waits for the sitting; the seat
#          started again delivers it through the sitting's check, and a
#          result the server refuses (for an exam it never started) is set
#          aside whole in the spool's refused/, said once, never tried again
#   room   30 seats of a roster of 31 started at once, each within 50 ms after
#          the moment and one exam each; one closed mid-exam (中止), one
#          killed (中斷 in the report once silent for 15 s), the candidate
#          not there 未到
# Usage: postgresql_seat_test.sh SETUP_SQL KESTRAND CASE
set -u
setup=$1
kestrand=$2
case=$3
. "$(dirname "$0")/postgresql_server.sh"
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
pg_start "$setup" || { echo "FAIL: no private PostgreSQL server" >&2; exit 1; }
password=$(python3 -c 'import secrets; print(secrets.token_hex(16))')
pg_admin -c "CREATE ROLE ms_lin LOGIN PASSWORD '$password' IN ROLE kestrand_invigilator" >/dev/null
echo "127.0.0.1:$pg_port:exams:ms_lin:$password" >>"$PGPASSFILE"
invigilator="postgresql://ms_lin@127.0.0.1:$pg_port/exams"
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$pg_dir/lab
admin_value() { pg_admin -At -c "$1"; }

passage=$(python3 -c "print(''.join(chr(0x4e00 + k) for k in range(400)))")
sitting=$(psql -X -q -At -v ON_ERROR_STOP=1 "$invigilator" \
    -c "SELECT kestrand_create_sitting('第一場', '301', 'p.txt', '$passage', false)") || exit 1
numbers=$(python3 -c "print(','.join('A%02d' % k for k in range(1, 32)))")
names=$(python3 -c "print(','.join('考生%02d' % k for k in range(1, 32)))")
psql -X -q -At -v ON_ERROR_STOP=1 "$invigilator" \
    -c "SELECT kestrand_add_candidates('$sitting', '{$numbers}', '{$names}')" >/dev/null || exit 1

pids=()
stop_seats() { [ ${#pids[@]} -gt 0 ] && kill -TERM "${pids[@]}" 2>/dev/null; wait 2>/dev/null; }
trap 'stop_seats; pg_stop' EXIT

# seat NAME NUMBER: a seat's program in the background, its pid in $seat_pid.
seat() {
    mkdir -p "$pg_dir/$1"
    XDG_STATE_HOME=$pg_dir/$1 "$kestrand" --results "$pg_lab_uri" --sitting "$sitting" --seat "$1" \
        --candidate "$2" 2>>"$pg_dir/$1/stderr" &
    seat_pid=$!
    pids+=("$seat_pid")
}
# refused WHAT WORDS ARGS...: the program exits 2 with one line holding WORDS.
refused() {
    local what=$1 words=$2
    shift 2
    XDG_STATE_HOME=$pg_dir/refused timeout 20 "$kestrand" --results "$pg_lab_uri" "$@" 2>"$pg_dir/refused.err"
    local status=$?
    [ "$status" -eq 2 ] || fail "$what: exit $status, not 2"
    grep -q -- "$words" "$pg_dir/refused.err" || fail "$what refused otherwise: $(cat "$pg_dir/refused.err")"
}
# until_value SQL VALUE SECONDS: waits until SQL gives VALUE.
until_value() {
    local k
    for ((k = 0; k < $3 * 10; k++)); do
        [ "$(admin_value "$1")" = "$2" ] && return 0
        sleep 0.1
    done
    return 1
}
events_of() { admin_value "SELECT string_agg(kind, ' ' ORDER BY id) FROM sitting_events WHERE seat = '$1'"; }

case $case in
join)
    seat S1 A01
    until_value "SELECT count(*) FROM sitting_events WHERE seat = 'S1' AND kind = 'signed-in'" 1 10 \
        || fail "seat S1 did not sign A01 in: $(cat "$pg_dir/S1/stderr")"
    refused "a number not on the roster" "准考證號 Z99 不在本場次的名單上。" --sitting "$sitting" --seat S2 \
        --candidate Z99
    refused "a candidate signed in at another seat" "准考證號 A01 已在其他座位登入。" \
        --sitting "$sitting" --seat S3 --candidate A01
    refused "a sitting that does not exist" "伺服器上沒有場次 0b6f3c1e-2a44-4d0e-9a51-7c3e2f1d8b90。" \
        --sitting 0b6f3c1e-2a44-4d0e-9a51-7c3e2f1d8b90 --seat S4 --candidate A02
    sleep 3
    [ "$(events_of S1)" = "joined signed-in" ] || fail "the waiting seat said: $(events_of S1)"
    [ "$(admin_value "SELECT count(*) FROM sitting_exams")" = 0 ] || fail "an exam was dealt before the start"
    kill -0 "$seat_pid" 2>/dev/null || fail "the waiting seat ended"
    ;;
start)
    seat S1 A01
    seat S2 A02
    seat S3 A03
    until_value "SELECT count(*) FROM sitting_events WHERE kind = 'signed-in'" 3 15 || fail "the seats did not sign in"
    psql -X -q -At "$invigilator" -c "SELECT kestrand_start_sitting('$sitting', 3)" >/dev/null
    until_value "SELECT count(*) FROM sitting_events WHERE kind = 'started'" 3 10 || fail "not every seat started"
    while IFS='|' read -r name skew; do
        echo "seat $name started $skew ms after the moment"
        python3 -c "import sys; sys.exit(0 if -1 <= float('$skew') <= 50 else 1)" \
            || fail "seat $name started $skew ms from the moment"
    done < <(admin_value "SELECT e.seat, round(extract(epoch FROM e.seat_time - s.starts_at) * 1000, 1)
        FROM sitting_events e JOIN sittings s ON s.id = e.sitting WHERE e.kind = 'started' ORDER BY e.seat")
    [ "$(admin_value "SELECT count(*) FROM sitting_exams")" = 3 ] || fail "not one exam each"
    ;;
room)
    seat_pids=()
    for k in $(seq 1 30); do
        seat "$(printf 'S%02d' "$k")" "$(printf 'A%02d' "$k")"
        seat_pids+=("$seat_pid")
    done
    until_value "SELECT count(*) FROM sitting_events WHERE kind = 'signed-in'" 30 60 \
        || fail "not every seat signed in: $(admin_value "SELECT count(*) FROM sitting_events WHERE kind = 'signed-in'")"
    psql -X -q -At "$invigilator" -c "SELECT kestrand_start_sitting('$sitting', 5)" >/dev/null
    until_value "SELECT count(*) FROM sitting_events WHERE kind = 'started'" 30 20 || fail "not every seat started"
    skews=$(admin_value "SELECT string_agg(round(extract(epoch FROM e.seat_time - s.starts_at) * 1000, 1)::text, ' '
        ORDER BY e.seat) FROM sitting_events e JOIN sittings s ON s.id = e.sitting WHERE e.kind = 'started'")
    echo "the 30 seats started, in ms after the moment: $skews"
    python3 -c "import sys; s = [float(x) for x in sys.argv[1:]]; sys.exit(0 if all(-1 <= x <= 50 for x in s) else 1)" \
        $skews || fail "a seat started more than 50 ms from the moment: $skews"
    [ "$(admin_value "SELECT count(*) FROM sitting_exams")" = 30 ] || fail "not one exam each"
    sleep 2
    kill -TERM "${seat_pids[0]}"
    kill -KILL "${seat_pids[1]}"
    until_value "SELECT count(*) FROM exam_results WHERE status = '中止'" 1 10 || fail "the seat closed is not 中止"
    sleep 16
    report=$(psql -X -q -At "$invigilator" -c "SELECT number || ' ' || outcome FROM kestrand_sitting_report('$sitting')
        WHERE number IN ('A01', 'A02', 'A03', 'A31') ORDER BY number")
    expected=$'A01 中止\nA02 中斷\nA03 作答中\nA31 未到'
    [ "$report" = "$expected" ] || fail "the report says: $report"
    ;;
away)
    seat S1 A01
    until_value "SELECT count(*) FROM sitting_events WHERE kind = 'signed-in'" 1 10 || fail "the seat did not sign in"
    psql -X -q -At "$invigilator" -c "SELECT kestrand_start_sitting('$sitting', 1)" >/dev/null
    until_value "SELECT count(*) FROM sitting_events WHERE kind = 'started'" 1 10 || fail "the seat did not start"
    pg_server_stop
    sleep 12  # two progress events and heartbeats spooled meanwhile
    pg_server_start || fail "the server did not start again"
    until_value "SELECT count(*) >= 4 FROM sitting_events WHERE kind = 'progress'" t 15 \
        || fail "the progress spooled while the server was away did not come: $(events_of S1)"
    order=$(admin_value "SELECT bool_and(ordered) FROM (SELECT seat_time >= lag(seat_time, 1, seat_time)
        OVER (ORDER BY id) AS ordered FROM sitting_events WHERE seat = 'S1' AND seat_time IS NOT NULL) t")
    [ "$order" = t ] || fail "the events came out of order: $(admin_value "SELECT string_agg(kind || ' ' ||
        seat_time, ', ' ORDER BY id) FROM sitting_events WHERE seat = 'S1'")"
    gaps=$(admin_value "SELECT count(*) FROM (SELECT seat_time - lag(seat_time) OVER (ORDER BY id) AS gap
        FROM sitting_events WHERE seat = 'S1' AND kind IN ('started', 'progress')) t WHERE gap > interval '7 seconds'")
    [ "$gaps" = 0 ] || fail "progress events were lost while the server was away: $(events_of S1)"
    kill -KILL "$seat_pid"
    wait "$seat_pid" 2>/dev/null
    seat S1 A01
    until_value "SELECT count(*) FROM exam_results WHERE status = '中斷' AND seat = 'S1'" 1 15 \
        || fail "the killed exam is not 中斷: $(cat "$pg_dir/S1/stderr")"
    [ "$(events_of S1 | grep -o 'back' | wc -l)" = 1 ] || fail "the seat started again is not back: $(events_of S1)"
    sleep 3
    [ "$(admin_value "SELECT count(*) FROM sitting_exams")" = 1 ] || fail "a second exam was dealt without a re-sit"
    kill -0 "$seat_pid" 2>/dev/null || fail "the seat started again ended: $(cat "$pg_dir/S1/stderr")"
    # A re-sit granted: the seat hears it and starts the second attempt.
    psql -X -q -At "$invigilator" -c "SELECT kestrand_grant_resit('$sitting', 'A01', '當機')" >/dev/null
    until_value "SELECT count(*) FROM sitting_events WHERE seat = 'S1' AND kind = 'started'" 2 10 \
        || fail "the re-sit did not start: $(events_of S1)"
    [ "$(admin_value "SELECT max(attempt) FROM sitting_exams")" = 2 ] || fail "the re-sit is not attempt 2"
    ;;
spool)
    spool=$pg_dir/S1/kestrand
    seat S1 A01
    until_value "SELECT count(*) FROM sitting_events WHERE kind = 'signed-in'" 1 10 || fail "the seat did not sign in"
    psql -X -q -At "$invigilator" -c "SELECT kestrand_start_sitting('$sitting', 1)" >/dev/null
    until_value "SELECT count(*) FROM sitting_events WHERE kind = 'started'" 1 10 || fail "the seat did not start"
    sleep 1
    kill -KILL "$seat_pid"
    wait "$seat_pid" 2>/dev/null
    kept=("$spool"/*.record)
    [ ${#kept[@]} -eq 1 ] && [ -f "${kept[0]}" ] || fail "the killed exam is not in the spool: $(ls "$spool")"
    kept=${kept[0]}
    exam=$(basename "$kept" .record)
    [ "$(head -n 1 "$kept")" = "sitting $sitting $pg_lab_uri" ] || fail "kept for: $(head -n 1 "$kept")"
    # A plain run: its own exams' rows go in as plain INSERTs, the sitting's never.
    XDG_STATE_HOME=$pg_dir/S1 "$kestrand" --results "$pg_lab_uri" --seat S1 --candidate 王小明 \
        2>"$pg_dir/plain.err" &
    plain=$!
    pids+=("$plain")
    for ((k = 0; k < 100; k++)); do
        grep -qF "場次 $sitting" "$pg_dir/plain.err" && break
        sleep 0.1
    done
    sleep 2  # its delivery at the start, on a thread of its own
    kill -TERM "$plain"
    wait "$plain" 2>/dev/null
    grep -qF "$sitting 的成績還沒有送到伺服器" "$pg_dir/plain.err" && grep -qF -- "--sitting $sitting" "$pg_dir/plain.err" \
        || fail "the plain run did not say the sitting's record waits: $(cat "$pg_dir/plain.err")"
    [ "$(admin_value "SELECT count(*) FROM exam_results")" = 0 ] \
        || fail "the plain run delivered the sitting's record: $(admin_value "SELECT exam_id, status FROM exam_results")"
    [ -f "$kept" ] || fail "the plain run took the sitting's record from the spool"
    # The same result for an exam the server never started, kept before it.
    forged=$(python3 -c 'import uuid; print(uuid.uuid4())')
    sed "s/$exam/$forged/" "$kept" >"$spool/$forged.record"
    touch -d '1 minute ago' "$spool/$forged.record"
    cp "$spool/$forged.record" "$pg_dir/forged.record"
    : >"$pg_dir/S1/stderr"
    sleep 8  # past the 10 s in which the server deals a seat asking again its exam back
    seat S1 A01
    until_value "SELECT count(*) FROM exam_results WHERE status = '中斷' AND seat = 'S1' AND exam_id = '$exam'" 1 15 \
        || fail "the seat started again did not deliver the killed exam: $(cat "$pg_dir/S1/stderr")"
    cmp -s "$pg_dir/forged.record" "$spool/refused/$forged.record" \
        || fail "the refused record is not set aside whole: $(ls -R "$spool")"
    [ ! -e "$spool/$forged.record" ] && [ ! -e "$kept" ] || fail "records left waiting: $(ls "$spool")"
    [ "$(admin_value "SELECT count(*) FROM exam_results")" = 1 ] || fail "not one row: the refused one went in"
    kill -TERM "$seat_pid"
    wait "$seat_pid" 2>/dev/null
    # Started again, it neither tries it again nor says it again.
    seat S1 A01
    sleep 4
    kill -TERM "$seat_pid"
    wait "$seat_pid" 2>/dev/null
    said=$(grep -c "伺服器沒有開始過這場考試" "$pg_dir/S1/stderr")
    [ "$said" = 1 ] || fail "the refusal was said $said times: $(cat "$pg_dir/S1/stderr")"
    grep "伺服器沒有開始過這場考試" "$pg_dir/S1/stderr" | grep -qF "$spool/refused/$forged.record" \
        || fail "the refusal does not say where the record is: $(cat "$pg_dir/S1/stderr")"
    [ -f "$spool/refused/$forged.record" ] || fail "the refused record is gone"
    ;;
*)
    fail "unknown case $case"
    ;;
esac
[ "$failures" -eq 0 ] || { for f in "$pg_dir"/S*/stderr; do echo "== $f" >&2; cat "$f" >&2; done; exit 1; }
echo "passed: $case"

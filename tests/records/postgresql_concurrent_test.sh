#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# 32 writers at once, each inserting 50 records of its own through
# records::PostgresqlSink (record_appender), one of them twice: the table
# holds exactly the 1,600 records, each once, each with its writer's candidate.
# With "stopped", each writer keeps what the server cannot take in a spool of
# its own (XDG_STATE_HOME), as the program does, and the server is stopped
# (pg_ctl -m fast) in the middle of the run and started again once the
# writers are done; each writer is then started again, and delivers what its
# spool kept as the program does at its start. The table then holds the same,
# and every spool is empty.
# Usage: postgresql_concurrent_test.sh SETUP_SQL RECORD_APPENDER [stopped]
set -u
setup=$1
appender=$2
stopped=${3:+yes}
writers=32
each=50
. "$(dirname "$0")/postgresql_server.sh"
pg_start "$setup" || { echo "FAIL: no private PostgreSQL server" >&2; exit 1; }
input=$pg_dir/lab/input
state=$pg_dir/lab/state
mkdir "$input" "$state"
keep=()
if [ -n "$stopped" ]; then
    keep=(--keep)
    # Each insert held 20 ms on the server, so the run lasts about a second
    # and the server can be stopped in its middle on any machine.
    pg_admin -c "CREATE FUNCTION held() RETURNS trigger LANGUAGE plpgsql AS
                     \$\$BEGIN PERFORM pg_sleep(0.02); RETURN NEW; END\$\$" \
        -c "CREATE TRIGGER held BEFORE INSERT ON exam_results FOR EACH ROW EXECUTE FUNCTION held()" || exit 1
fi
rows() { pg_admin -At -c "SELECT count(*) FROM exam_results"; }
python3 - "$input" "$writers" "$each" <<'PY'
import json, sys, uuid
folder, writers, each = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
for w in range(writers):
    with open(f"{folder}/{w}.json", "w", encoding="utf-8") as out:
        records = [range(each), list(range(each)) + [each - 1]][w == 0]  # the first sends its last one twice
        for n in records:
            out.write(json.dumps({
                "ended": "2026-12-22T14:05:09+08:00", "candidate": f"考生 {w}#{n}", "passagePath": "/share/a, b.txt",
                "offset": n, "expected": "天" * 150, "answers": ["天", "X"] * 75, "hits": 75, "speed": 37,
                "passed": False, "started": "2026-12-22T14:03:08+08:00", "elapsedMs": 120_004, "abandoned": False,
                "seat": f"pc-{w:02}", "version": "1.2.3", "notes": "",
                "examId": str(uuid.uuid5(uuid.NAMESPACE_URL, f"kestrand-test/{w}/{n}"))}, ensure_ascii=False) + "\n")
PY
# Each writer as one lab machine: a state folder, so a spool, of its own.
# run_writers SUFFIX: each writer reads input/W.SUFFIX; fails when any fails.
run_writers() {
    local w pids=() failed=0
    for ((w = 0; w < writers; ++w)); do
        mkdir -p "$state/$w"
        XDG_STATE_HOME=$state/$w "$appender" --check "${keep[@]}" "$pg_lab_uri" <"$input/$w.$1" \
            2>"$input/$w.$1.err" &
        pids+=($!)
    done
    for ((w = 0; w < writers; ++w)); do
        wait "${pids[$w]}" || { echo "FAIL: writer $w: $(cat "$input/$w.$1.err")" >&2; failed=1; }
    done
    return $failed
}
failures=0
if [ -z "$stopped" ]; then
    run_writers json || failures=$((failures + 1))
else
    run_writers json &
    run=$!
    # Stopped once a quarter of the rows are in.
    for _ in $(seq 600); do
        [ "$(rows)" -ge $((writers * each / 4)) ] && break
        sleep 0.05
    done
    pg_server_stop || { echo "FAIL: the server did not stop" >&2; exit 1; }
    wait "$run" || failures=$((failures + 1))
    pg_server_start || { echo "FAIL: the server did not start again" >&2; exit 1; }
    kept=$(find "$state" -name '*.record' | wc -l)
    before=$(rows)
    echo "after the stop: $before rows, $kept records kept in the spools"
    # The gap is real, and every record is in the table or in a spool (one
    # committed as the server went may be in both).
    if [ "$before" -ge $((writers * each)) ] || [ $((before + kept)) -lt $((writers * each)) ]; then
        echo "FAIL: rows $before and records kept $kept after the stop, for $((writers * each)) records" >&2
        failures=$((failures + 1))
    fi
    for ((w = 0; w < writers; ++w)); do
        : >"$input/$w.none"
    done
    run_writers none || failures=$((failures + 1))
    left=$(find "$state" -type f | wc -l)
    if [ "$left" -ne 0 ]; then
        echo "FAIL: $left files left in the spools: $(cat "$input"/*.none.err)" >&2
        failures=$((failures + 1))
    fi
fi
# Rows, exam ids, candidates, and rows whose candidate is the one its writer
# (its seat) gave that record (its offset).
counts=$(pg_admin -At -F ' ' -c "SELECT count(*), count(DISTINCT exam_id), count(DISTINCT candidate),
    count(*) FILTER (WHERE candidate = '考生 ' || substr(seat, 4)::int || '#' || passage_offset) FROM exam_results")
if [ "$counts" != "1600 1600 1600 1600" ]; then
    echo "FAIL: rows, ids, candidates, matching: $counts" >&2
    failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] || exit 1
echo PASS

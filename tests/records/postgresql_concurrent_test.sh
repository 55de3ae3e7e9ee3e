#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# 32 writers at once, each inserting 50 records of its own through
# records::PostgresqlSink (record_appender), one of them twice: the table
# holds exactly the 1,600 records, each once, each with its writer's candidate.
# Usage: postgresql_concurrent_test.sh SETUP_SQL RECORD_APPENDER
set -u
setup=$1
appender=$2
writers=32
each=50
. "$(dirname "$0")/postgresql_server.sh"
pg_start "$setup" || { echo "FAIL: no private PostgreSQL server" >&2; exit 1; }
input=$pg_dir/lab/input
mkdir "$input"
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
pids=()
for ((w = 0; w < writers; ++w)); do
    "$appender" --check "$pg_lab_uri" <"$input/$w.json" 2>"$input/$w.err" &
    pids+=($!)
done
failures=0
for ((w = 0; w < writers; ++w)); do
    wait "${pids[$w]}" || { echo "FAIL: writer $w: $(cat "$input/$w.err")" >&2; failures=$((failures + 1)); }
done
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

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# docs/postgresql/setup.sql on a private server, as its administrator runs it:
# a lab's login in the writer role may insert a row and nothing else (no
# SELECT, UPDATE, DELETE or TRUNCATE), and a login in the reader role may only
# read the rows.
# Usage: postgresql_roles_test.sh SETUP_SQL
set -u
setup=$1
. "$(dirname "$0")/postgresql_server.sh"
pg_start "$setup" || { echo "FAIL: no private PostgreSQL server" >&2; exit 1; }
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# as URI SQL: runs SQL as whoever URI logs in as, over TCP with a password
# from the passfile; its status in $status.
as() {
    psql -X -q -v ON_ERROR_STOP=1 "$1" -c "$2" >/dev/null 2>"$pg_dir/lab/psql.err"
    status=$?
}

row="INSERT INTO exam_results VALUES ('6f1c2a3e-1b2c-4d5e-8f90-0123456789ab', '2026-05-04 10:02:00+08', '07',
  'p.txt', 0, '甲', 'X', 0, 0, NULL, '2026-05-04 10:00:00+08', 120.0, '中止', 'A1', '1.0', '')"

as "$pg_lab_uri" "$row"
[ "$status" -eq 0 ] || fail "the writer cannot insert: $(cat "$pg_dir/lab/psql.err")"
for statement in "SELECT * FROM exam_results" "UPDATE exam_results SET hits = 150" "DELETE FROM exam_results" \
                 "TRUNCATE exam_results"; do
    as "$pg_lab_uri" "$statement"
    [ "$status" -ne 0 ] || fail "the writer may: $statement"
    grep -q "permission denied" "$pg_dir/lab/psql.err" || fail "$statement not refused for want of a right"
done

reader_password=$(python3 -c 'import secrets; print(secrets.token_hex(16))')
pg_admin -c "CREATE ROLE office LOGIN PASSWORD '$reader_password' IN ROLE kestrand_reader"
echo "127.0.0.1:$pg_port:exams:office:$reader_password" >>"$PGPASSFILE"
reader_uri="postgresql://office@127.0.0.1:$pg_port/exams"
rows=$(psql -X -At "$reader_uri" -c "SELECT count(*) FROM exam_results WHERE candidate = '07'" 2>&1)
[ "$rows" = 1 ] || fail "the reader does not see the writer's row: $rows"
for statement in "${row/6f1c2a3e/7f1c2a3e}" "UPDATE exam_results SET hits = 150" "DELETE FROM exam_results" \
                 "TRUNCATE exam_results"; do
    as "$reader_uri" "$statement"
    [ "$status" -ne 0 ] || fail "the reader may: $statement"
    grep -q "permission denied" "$pg_dir/lab/psql.err" || fail "$statement not refused for want of a right"
done
rows=$(pg_admin -At -c "SELECT count(*) FROM exam_results WHERE hits = 0")
[ "$rows" = 1 ] || fail "the table holds other than the one row, untouched: $rows"

for role in kestrand_writer kestrand_reader; do
    login=$(pg_admin -At -c "SELECT rolcanlogin FROM pg_roles WHERE rolname = '$role'")
    [ "$login" = f ] || fail "$role can log in"
done

[ "$failures" -eq 0 ] || exit 1
echo "PASS"

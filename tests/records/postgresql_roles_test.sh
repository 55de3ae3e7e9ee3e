#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# docs/postgresql/setup.sql on a private server, as its administrator runs it:
# a lab's login in the writer role may insert a row and nothing else (no
# SELECT, UPDATE, DELETE or TRUNCATE), and a login in the reader role may only
# read the rows. The table takes the three statuses a record has, and
# upgrade-interrupted.sql brings a table of the earlier setup to them.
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

# The statuses a record may have, and no other; a table made by the earlier
# setup, which took only 完成 and 中止, takes 中斷 once upgraded, its rows kept.
status_row() { echo "${row/6f1c2a3e/$1}" | sed "s/'中止'/'$2'/"; }
as "$pg_lab_uri" "$(status_row 8f1c2a3e 中斷)"
[ "$status" -eq 0 ] || fail "the writer cannot insert an interrupted exam: $(cat "$pg_dir/lab/psql.err")"
as "$pg_lab_uri" "$(status_row 9f1c2a3e 其他)"
[ "$status" -ne 0 ] && grep -q "exam_results_status_check" "$pg_dir/lab/psql.err" \
    || fail "a status other than 完成, 中止 or 中斷 was not refused by the table's check"
pg_admin -c "DELETE FROM exam_results WHERE status = '中斷'" \
    -c "ALTER TABLE exam_results DROP CONSTRAINT exam_results_status_check" \
    -c "ALTER TABLE exam_results ADD CHECK (status IN ('完成', '中止'))" >/dev/null
as "$pg_lab_uri" "$(status_row 1f1c2a3e 中斷)"
[ "$status" -ne 0 ] || fail "the earlier table took an interrupted exam"
pg_admin -f "$(dirname "$setup")/upgrade-interrupted.sql" >/dev/null || fail "the upgrade did not run"
as "$pg_lab_uri" "$(status_row 1f1c2a3e 中斷)"
[ "$status" -eq 0 ] || fail "the upgraded table refuses an interrupted exam: $(cat "$pg_dir/lab/psql.err")"
rows=$(pg_admin -At -c "SELECT string_agg(status, ',' ORDER BY status) FROM exam_results")
[ "$rows" = "中斷,中止" ] || fail "the upgraded table holds: $rows"
as "$pg_lab_uri" "$(status_row 2f1c2a3e 其他)"
[ "$status" -ne 0 ] || fail "the upgraded table took a status other than 完成, 中止 or 中斷"

for role in kestrand_writer kestrand_reader; do
    login=$(pg_admin -At -c "SELECT rolcanlogin FROM pg_roles WHERE rolname = '$role'")
    [ "$login" = f ] || fail "$role can log in"
done

[ "$failures" -eq 0 ] || exit 1
echo "PASS"

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A sitting on a private PostgreSQL server set up from docs/postgresql/, one
# case per run:
#   upgrade  a server of the setup before sittings, holding rows, said by
#            --check-results to need upgrade-sittings.sql, then upgraded by
#            it: the rows kept, their new columns empty, and a sitting run on
#            it as on a new server
#   roles    the writer cannot start a sitting, change a roster, or change
#            or delete any event or row, nor write a sitting's result itself;
#            the invigilator cannot write results
#   forged   results refused: for no exam started, a second for one exam,
#            answers that do not give the speed claimed, after the time, and
#            each refusal an alert; the true one taken, scored as the exam
#            scores
#   commands --sitting-new, --sitting-start and --sitting-report through the
#            real binary: a roster's bad rows named, each refusal one line,
#            and the report of a room (完成, 中止, 中斷, 未到, a re-sit)
#            line by line
#   calls    records::SittingServer's calls through the plug-in
#            (test_sitting_server), the server's scoring beside the exam's
#   seats    two seats' windows in one program (test_sitting_seat): a re-sit
#            offered at its candidate's seat alone
# Usage: postgresql_sitting_test.sh SETUP_SQL KESTRAND CASE [TEST_PROGRAM]
set -u
setup=$1
kestrand=$2
case=$3
calls=${4:-}
. "$(dirname "$0")/postgresql_server.sh"
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# as URI SQL...: runs SQL as whoever URI logs in as, over TCP with a password
# from the passfile; its output in $out, its status in $status, its errors
# with their SQLSTATE in psql.err.
as() {
    local uri=$1
    shift
    local statements=()
    for statement in "$@"; do statements+=(-c "$statement"); done
    out=$(psql -X -q -At -v ON_ERROR_STOP=1 -v VERBOSITY=verbose "$uri" "${statements[@]}" 2>"$pg_dir/lab/psql.err")
    status=$?
}

refused() {  # refused WHAT SQLSTATE-OR-WORDS URI SQL
    local what=$1 expected=$2
    shift 2
    as "$@"
    [ "$status" -ne 0 ] || { fail "$what was not refused"; return; }
    grep -q -- "$expected" "$pg_dir/lab/psql.err" || fail "$what refused otherwise: $(cat "$pg_dir/lab/psql.err")"
}

# A login IN ROLE the given role, its password added to the passfile; its
# URI in $login_uri.
login() {
    local name=$1 role=$2 password
    password=$(python3 -c 'import secrets; print(secrets.token_hex(16))')
    pg_admin -c "CREATE ROLE $name LOGIN PASSWORD '$password' IN ROLE $role" >/dev/null
    echo "127.0.0.1:$pg_port:exams:$name:$password" >>"$PGPASSFILE"
    login_uri="postgresql://$name@127.0.0.1:$pg_port/exams"
}

# 400 distinct characters of the Basic Multilingual Plane, a passage the
# server can deal from.
passage=$(python3 -c "print(''.join(chr(0x4e00 + k) for k in range(400)))")

# The answers field of a board that types the first `right` cells of
# `expected` right, the `wrong` after them wrong (錯, a typed "X", a lone
# space, a "|" and a "\\" written as the file writes them, in turn), the
# rest blank, as the results file writes it.
answers_field() {
    python3 -c 'import sys
expected, right, wrong = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
typed = ["錯", "\\X", " ", "\\|", "\\\\"]
print("|".join([c for c in expected[:right]] + [typed[k % 5] for k in range(wrong)] + ["X"] * (150 - right - wrong)))' \
        "$1" "$2" "${3:-0}"
}

# A sitting of the roster A01 王小明, A02 陳大文 made and started by the
# invigilator ($invigilator_uri), seat S1 joined and A01 signed in by the
# lab; its id in $sitting, the exam started at S1 in $exam and its stretch
# in $expected.
sitting_started() {
    as "$invigilator_uri" "SELECT kestrand_create_sitting('第一場', '301', 'p.txt', '$passage', false)"
    sitting=$out
    as "$invigilator_uri" "SELECT kestrand_add_candidates('$sitting', '{A01,A02}', '{王小明,陳大文}')" \
        "SELECT kestrand_start_sitting('$sitting', 0)"
    [ "$status" -eq 0 ] || { fail "the invigilator cannot set up a sitting: $(cat "$pg_dir/lab/psql.err")"; return 1; }
    as "$pg_lab_uri" "SELECT phase FROM kestrand_join_sitting('$sitting', 'S1')" \
        "SELECT kestrand_sign_in('$sitting', 'S1', 'A01')" \
        "SELECT exam_id || ' ' || expected FROM kestrand_start_exam('$sitting', 'S1')"
    [ "$status" -eq 0 ] || { fail "the lab cannot start an exam: $(cat "$pg_dir/lab/psql.err")"; return 1; }
    exam=$(echo "$out" | tail -n1 | cut -d' ' -f1)
    expected=$(echo "$out" | tail -n1 | cut -d' ' -f2)
}

# submit EXAM ANSWERS HITS SPEED PASSED STATUS: the lab's result; the
# server's answer (empty when taken) in $out.
submit() {
    as "$pg_lab_uri" "SELECT kestrand_submit_result('$1', clock_timestamp(), '$2', $3, $4, $5, 120.0, '$6', '1.0', '')"
}

# run ARGS...: the real binary, on the server started; its status in
# $status, its output in $pg_dir/lab/out and $pg_dir/lab/err.
run() {
    mkdir -p -m 700 "$pg_dir/lab/runtime"
    XDG_RUNTIME_DIR=$pg_dir/lab/runtime QT_QPA_PLATFORM=offscreen "$kestrand" "$@" >"$pg_dir/lab/out" \
        2>"$pg_dir/lab/err"
    status=$?
}

# The results' row written by today's version, a lab's insert of its 16
# columns.
row="INSERT INTO exam_results (exam_id, ended, candidate, passage_path, passage_offset, expected, answers, hits,
  speed, passed, started, seconds, status, seat, version, notes) VALUES ('6f1c2a3e-1b2c-4d5e-8f90-0123456789ab',
  '2026-05-04 10:02:00+08', '07', 'p.txt', 0, '甲', 'X', 0, 0, NULL, '2026-05-04 10:00:00+08', 120.0, '中止', 'A1',
  '1.0', '')"

case $case in
upgrade)
    earlier=$(mktemp) || exit 1
    grep -v '^\\ir sittings.sql' "$setup" >"$earlier"
    pg_start "$earlier" || { echo "FAIL: no private PostgreSQL server" >&2; exit 1; }
    rm -f "$earlier"
    as "$pg_lab_uri" "$row" "${row/6f1c2a3e/7f1c2a3e}"
    [ "$status" -eq 0 ] || fail "the earlier setup's writer cannot insert: $(cat "$pg_dir/lab/psql.err")"
    before=$(pg_admin -At -c "SELECT string_agg(t::text, ';' ORDER BY exam_id) FROM exam_results t")
    # --check-results: records can go there, and the server needs the upgrade.
    run --check-results "$pg_lab_uri"
    [ "$status" -eq 0 ] && grep -q "upgrade-sittings.sql" "$pg_dir/lab/out" \
        || fail "--check-results does not say the server needs its upgrade: $status $(cat "$pg_dir/lab/out")"
    pg_admin -f "$(dirname "$setup")/upgrade-sittings.sql" >/dev/null || fail "the upgrade did not run"
    run --check-results "$pg_lab_uri"
    [ "$status" -eq 0 ] && grep -q "$pg_lab_uri" "$pg_dir/lab/out" && ! grep -q "upgrade-sittings.sql" "$pg_dir/lab/out" \
        || fail "--check-results of the upgraded server: $status $(cat "$pg_dir/lab/out") $(cat "$pg_dir/lab/err")"
    after=$(pg_admin -At -c "SELECT string_agg((exam_id, ended, candidate, passage_path, passage_offset, expected,
        answers, hits, speed, passed, started, seconds, status, seat, version, notes)::text, ';' ORDER BY exam_id)
        FROM exam_results")
    [ "$after" = "$before" ] || fail "the rows changed: $before became $after"
    empty=$(pg_admin -At -c "SELECT count(*) FROM exam_results
        WHERE sitting IS NULL AND attempt IS NULL AND candidate_number IS NULL")
    [ "$empty" = 2 ] || fail "the new columns are not empty in the rows kept: $empty of 2"
    as "$pg_lab_uri" "${row/6f1c2a3e/8f1c2a3e}"
    [ "$status" -eq 0 ] || fail "the upgraded writer cannot insert today's row: $(cat "$pg_dir/lab/psql.err")"
    login ms_lin kestrand_invigilator
    invigilator_uri=$login_uri
    sitting_started || exit 1
    submit "$exam" "$(answers_field "$expected" 0)" 0 0 NULL 中止
    [ "$status" -eq 0 ] && [ -z "$out" ] || fail "the upgraded server refused a true result: $out"
    rows=$(pg_admin -At -c "SELECT count(*) FROM exam_results")
    [ "$rows" = 4 ] || fail "the upgraded table holds $rows rows, not 4"
    ;;
roles)
    pg_start "$setup" || { echo "FAIL: no private PostgreSQL server" >&2; exit 1; }
    login ms_lin kestrand_invigilator
    invigilator_uri=$login_uri
    refused "the writer's new sitting" "permission denied" "$pg_lab_uri" \
        "SELECT kestrand_create_sitting('第二場', '301', 'p.txt', '$passage', false)"
    sitting_started || exit 1
    as "$invigilator_uri" "SELECT kestrand_create_sitting('第二場', '302', 'p.txt', '$passage', true)"
    waiting=$out
    for statement in "SELECT kestrand_start_sitting('$waiting', 0)" \
        "SELECT kestrand_add_candidates('$waiting', '{A09}', '{林小華}')" \
        "SELECT kestrand_grant_resit('$sitting', 'A01', '停電')" \
        "SELECT * FROM kestrand_sitting_report('$sitting')" \
        "SELECT passage FROM sittings" "SELECT * FROM roster" "SELECT * FROM sitting_exams" \
        "SELECT * FROM sitting_events" "SELECT * FROM seats" "SELECT * FROM resits" \
        "INSERT INTO roster VALUES ('$waiting', 'A09', '林小華')" "UPDATE roster SET name = '林小華'" \
        "DELETE FROM roster" "UPDATE sittings SET state = 'started', starts_at = now()" \
        "INSERT INTO sitting_events (sitting, seat, kind, payload) VALUES ('$sitting', 'S1', 'finished', '')" \
        "UPDATE sitting_events SET payload = ''" "DELETE FROM sitting_events" "TRUNCATE sitting_events" \
        "INSERT INTO sitting_exams (sitting, seat, candidate_number, attempt, passage_offset, expected, started)
         SELECT '$sitting', 'S1', 'A02', 1, 0, repeat('甲', 150), now()" \
        "INSERT INTO resits (sitting, number, reason) VALUES ('$sitting', 'A01', '停電')" \
        "UPDATE exam_results SET hits = 150" "DELETE FROM exam_results"; do
        refused "the writer's $statement" "permission denied" "$pg_lab_uri" "$statement"
    done
    # A row of a sitting written past kestrand_submit_result, the sitting named.
    forged="${row%%) VALUES*}, sitting, attempt, candidate_number) VALUES ${row#*) VALUES }"
    forged="${forged%)}, '$sitting', 1, 'A01')"
    refused "the writer's own row of a sitting" "permission denied" "$pg_lab_uri" "$forged"
    for statement in "$row" "SELECT kestrand_submit_result('$exam', now(), '$(answers_field "$expected" 0)', 0, 0,
        NULL, 1.0, '中止', '1.0', '')" "SELECT * FROM kestrand_start_exam('$sitting', 'S1')" \
        "SELECT kestrand_seat_event('$sitting', 'S1', gen_random_uuid(), 'alert', '', now())" \
        "UPDATE exam_results SET hits = 150" "DELETE FROM sitting_events"; do
        refused "the invigilator's $statement" "permission denied" "$invigilator_uri" "$statement"
    done
    # What the invigilator may do, and the seat.
    as "$invigilator_uri" "SELECT kestrand_grant_resit('$sitting', 'A01', '停電')" \
        "SELECT count(*) FROM sitting_events WHERE kind = 'resit'"
    [ "$status" -eq 0 ] && [ "$(echo "$out" | tail -n1)" = 1 ] \
        || fail "the invigilator cannot grant a re-sit: $out $(cat "$pg_dir/lab/psql.err")"
    as "$pg_lab_uri" "SELECT kestrand_seat_event('$sitting', 'S1', gen_random_uuid(), 'progress', '12', now())"
    [ "$status" -eq 0 ] || fail "the seat cannot send its progress: $(cat "$pg_dir/lab/psql.err")"
    refused "the seat's event of the server's kind" KS010 "$pg_lab_uri" \
        "SELECT kestrand_seat_event('$sitting', 'S1', gen_random_uuid(), 'resit', 'A01', now())"
    # An event notified on the sitting's channel as it is kept, once however
    # often it is delivered; a heartbeat kept as no event.
    channel=$(pg_admin -At -c "SELECT kestrand_sitting_channel('$sitting')")
    event=$(python3 -c 'import uuid; print(uuid.uuid4())')
    heard=$(psql -X -q "$pg_lab_uri" -c "LISTEN $channel" \
        -c "SELECT kestrand_seat_event('$sitting', 'S1', '$event', 'alert', '貼上', now())" \
        -c "SELECT kestrand_seat_event('$sitting', 'S1', '$event', 'alert', '貼上', now())" \
        -c "SELECT kestrand_seat_event('$sitting', 'S1', gen_random_uuid(), 'heartbeat', '', now())" 2>&1 \
        | grep -c "Asynchronous notification \"$channel\" with payload \"{\"id\":[0-9]*,\"kind\":\"alert\",\"seat\":\"S1\"}\"")
    [ "$heard" = 1 ] || fail "the alert notified $heard times, not once"
    kept=$(pg_admin -At -c "SELECT count(*) FILTER (WHERE event_id = '$event'), count(*) FILTER (WHERE kind = 'heartbeat')
        FROM sitting_events")
    [ "$kept" = "1|0" ] || fail "the events kept: $kept"
    for role in kestrand_writer kestrand_reader kestrand_invigilator; do
        login=$(pg_admin -At -c "SELECT rolcanlogin FROM pg_roles WHERE rolname = '$role'")
        [ "$login" = f ] || fail "$role can log in"
    done
    # Every SECURITY DEFINER function sets its search_path.
    unset=$(pg_admin -At -c "SELECT string_agg(proname, ', ') FROM pg_proc
        WHERE prosecdef AND proname LIKE 'kestrand%' AND NOT coalesce(proconfig::text LIKE '%search_path=%', false)")
    [ -z "$unset" ] || fail "SECURITY DEFINER without its search_path: $unset"
    ;;
forged)
    pg_start "$setup" || { echo "FAIL: no private PostgreSQL server" >&2; exit 1; }
    login ms_lin kestrand_invigilator
    invigilator_uri=$login_uri
    sitting_started || exit 1
    forty=$(answers_field "$expected" 40 10)
    # refusal WHY EXAM ANSWERS HITS SPEED PASSED STATUS
    refusal() {
        local why=$1
        shift
        submit "$@"
        [ "$status" -eq 0 ] || fail "the result refused ($why expected) by an error: $(cat "$pg_dir/lab/psql.err")"
        [ "$out" = "$why" ] || fail "a result for $why taken or refused otherwise: '$out'"
    }
    refusal no-exam "$(python3 -c 'import uuid; print(uuid.uuid4())')" "$forty" 40 20 true 完成
    refusal early "$exam" "$forty" 40 20 true 完成
    # The exam's 120 s gone by, as the server keeps them.
    pg_admin -c "UPDATE sitting_exams SET started = started - interval '121 seconds'" >/dev/null
    refusal score "$exam" "$(answers_field "$expected" 10)" 40 20 true 完成
    refusal score "$exam" "$(answers_field "$expected" 20 20)" 40 20 true 完成
    refusal score "$exam" "$forty" 40 21 true 完成
    refusal score "$exam" "$forty" 40 20 false 完成
    refusal score "$exam" "$forty" 40 20 true 中止
    refusal board "$exam" "${forty%|X}" 40 20 true 完成
    refusal status "$exam" "$forty" 40 20 true 合格
    rows=$(pg_admin -At -c "SELECT count(*) FROM exam_results")
    [ "$rows" = 0 ] || fail "a refused result left $rows rows"
    submit "$exam" "$forty" 40 20 true 完成
    [ "$status" -eq 0 ] && [ -z "$out" ] || fail "the true result refused: '$out' $(cat "$pg_dir/lab/psql.err")"
    submit "$exam" "$forty" 40 20 true 完成
    [ "$status" -eq 0 ] && [ -z "$out" ] || fail "the true result delivered again refused: '$out'"
    refusal second "$exam" "$(answers_field "$expected" 60)" 60 30 true 完成
    kept=$(pg_admin -At -c "SELECT r.candidate, r.candidate_number, r.attempt, r.sitting, r.hits, r.speed, r.passed,
        r.expected = x.expected, r.started = x.started, r.passage_offset = x.passage_offset, r.seat
        FROM exam_results r JOIN sitting_exams x USING (exam_id)")
    [ "$kept" = "王小明|A01|1|$sitting|40|20|t|t|t|t|S1" ] || fail "the result kept is not the server's: $kept"
    # After the time, another candidate's.
    as "$pg_lab_uri" "SELECT phase FROM kestrand_join_sitting('$sitting', 'S2')" \
        "SELECT kestrand_sign_in('$sitting', 'S2', 'A02')" \
        "SELECT exam_id || ' ' || expected FROM kestrand_start_exam('$sitting', 'S2')"
    late=$(echo "$out" | tail -n1 | cut -d' ' -f1)
    pg_admin -c "UPDATE sitting_exams SET started = started - interval '181 seconds' WHERE exam_id = '$late'" >/dev/null
    refusal late "$late" "$(answers_field "$(echo "$out" | tail -n1 | cut -d' ' -f2)" 40)" 40 20 true 完成
    # Each refusal an alert to the invigilator, the candidate named.
    as "$invigilator_uri" "SELECT string_agg(split_part(payload, ' ', 1) || ':' || split_part(payload, ' ', 3), ','
        ORDER BY id) FROM sitting_events WHERE kind = 'refused'"
    [ "$out" = "early:A01,score:A01,score:A01,score:A01,score:A01,score:A01,board:A01,status:A01,second:A01,late:A02" ] \
        || fail "the alerts: $out"
    # One attempt: a second exam refused, until a re-sit is granted.
    pg_admin -c "UPDATE sitting_exams SET started = started - interval '11 seconds'" >/dev/null
    refused "a second exam" KS012 "$pg_lab_uri" "SELECT * FROM kestrand_start_exam('$sitting', 'S2')"
    as "$invigilator_uri" "SELECT kestrand_grant_resit('$sitting', 'A02', '停電')"
    as "$pg_lab_uri" "SELECT attempt FROM kestrand_start_exam('$sitting', 'S2')"
    [ "$out" = 2 ] || fail "the re-sit is not the second attempt: $out $(cat "$pg_dir/lab/psql.err")"
    # Asked again at once, the same exam (an answer lost on the way); but not
    # to a seat started again since (killed and back): that exam is over.
    as "$pg_lab_uri" "SELECT attempt FROM kestrand_start_exam('$sitting', 'S2')"
    [ "$out" = 2 ] || fail "the exam asked for again is not the same: $out $(cat "$pg_dir/lab/psql.err")"
    as "$pg_lab_uri" "SELECT phase FROM kestrand_join_sitting('$sitting', 'S2')"
    refused "the exam dealt again to a seat started again" KS012 "$pg_lab_uri" \
        "SELECT * FROM kestrand_start_exam('$sitting', 'S2')"
    ;;
commands)
    pg_start "$setup" || { echo "FAIL: no private PostgreSQL server" >&2; exit 1; }
    login ms_lin kestrand_invigilator
    invigilator_uri=$login_uri
    work=$pg_dir/lab
    # The sample passage, Big5 as a passage is, and its first field as
    # --check reads it.
    cp "$(dirname "$setup")/../../data/data.txt" "$work/passage.txt"
    field=$(iconv -f CP950 -t UTF-8 "$work/passage.txt" | head -n1 | tr -d "\r" | cut -d, -f1)
    # refused_by WHAT WORDS ARGS...: exit 2 and one line holding WORDS.
    refused_by() {
        local what=$1 words=$2
        shift 2
        run "$@"
        [ "$status" -eq 2 ] || fail "$what: status $status, not 2"
        [ "$(grep -c . "$work/err")" -eq 1 ] || fail "$what: not one line: $(cat "$work/err")"
        grep -qF -- "$words" "$work/err" || fail "$what refused otherwise: $(cat "$work/err")"
    }
    printf '准考證號,姓名\r\nA01,王小明\r\nA02\r\n,無號\r\nA01,又一個\r\n' >"$work/bad.csv"
    run --sitting-new "$invigilator_uri" 第一場 "$work/passage.txt" --roster "$work/bad.csv"
    [ "$status" -eq 2 ] || fail "a roster with bad rows: status $status"
    [ "$(cat "$work/err")" = "kestrand: 名單 $work/bad.csv 第 3 行：它有 1 欄，應有准考證號和姓名 2 欄。
kestrand: 名單 $work/bad.csv 第 4 行：准考證號不能用：請輸入姓名或編號，不能是空的。
kestrand: 名單 $work/bad.csv 第 5 行：這個准考證號在第 2 行已經有了。" ] \
        || fail "the bad rows named otherwise: $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "a roster with bad rows printed: $(cat "$work/out")"
    rows=$(pg_admin -At -c "SELECT count(*) FROM sittings")
    [ "$rows" = 0 ] || fail "a sitting was made with a bad roster"
    printf 'abc,' >"$work/short.txt"
    refused_by "a passage shorter than the board" "short.txt" --sitting-new "$invigilator_uri" 第一場 "$work/short.txt"
    printf '准考證號,姓名\nA01,王小明\nA02,"陳, 大文"\nA03,林小華\nA04,張三\nA05,李四\n' >"$work/roster.csv"
    refused_by "the lab's new sitting" "不在 kestrand_invigilator 角色裡（GRANT kestrand_invigilator TO lab;）" \
        --sitting-new "$pg_lab_uri" 第一場 "$work/passage.txt" --roster "$work/roster.csv"
    run --sitting-new "$invigilator_uri" 第一場 "$work/passage.txt" --room 301 --roster "$work/roster.csv"
    sitting=$(cat "$work/out")
    [ "$status" -eq 0 ] && [[ $sitting =~ ^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$ ]] \
        || fail "no sitting made: $status $sitting $(cat "$work/err")"
    made=$(pg_admin -At -c "SELECT name, room, passage = '$field', passage_path, same_stretch,
        (SELECT string_agg(number || '=' || name, ';' ORDER BY number) FROM roster) FROM sittings")
    [ "$made" = "第一場|301|t|$work/passage.txt|f|A01=王小明;A02=陳, 大文;A03=林小華;A04=張三;A05=李四" ] \
        || fail "the sitting stored: $made"
    refused_by "the lab's start" "不在 kestrand_invigilator 角色裡（GRANT kestrand_invigilator TO lab;）" --sitting-start "$pg_lab_uri" "$sitting"
    refused_by "an unknown sitting's start" "no sitting" --sitting-start "$invigilator_uri" \
        3f2504e0-4f89-41d3-9a0c-0305e82c3301
    run --sitting-start "$invigilator_uri" "$sitting" --in 0
    [ "$status" -eq 0 ] || fail "the start: $status $(cat "$work/err")"
    ahead=$(pg_admin -At -c "SELECT abs(extract(epoch FROM starts_at - now())) < 5 FROM sittings")
    [ "$ahead" = t ] || fail "the start is not now"
    refused_by "a second start" "has started already" --sitting-start "$invigilator_uri" "$sitting"

    # The room: A01 completes with 40 right (after a forged result is
    # refused), A02 abandons, A03's seat falls silent after a progress of 37
    # cells, A04 never comes, A05's first exam is cut off and a re-sit
    # granted, which completes with 60 right.
    seat() {  # seat SEAT NUMBER: joined, signed in, its exam started; its id and stretch in $exam, $expected
        as "$pg_lab_uri" "SELECT phase FROM kestrand_join_sitting('$sitting', '$1')" \
            "SELECT kestrand_sign_in('$sitting', '$1', '$2')" \
            "SELECT exam_id || ' ' || expected FROM kestrand_start_exam('$sitting', '$1')"
        [ "$status" -eq 0 ] || fail "seat $1 cannot start $2's exam: $(cat "$pg_dir/lab/psql.err")"
        exam=$(echo "$out" | tail -n1 | cut -d' ' -f1)
        expected=$(echo "$out" | tail -n1 | cut -d' ' -f2)
    }
    elapse() { pg_admin -c "UPDATE sitting_exams SET started = started - interval '$2 seconds'
        WHERE exam_id = '$1'" >/dev/null; }
    seat S1 A01
    elapse "$exam" 121
    submit "$exam" "$(answers_field "$expected" 40)" 44 22 true 完成
    [ "$out" = score ] || fail "the forged result: '$out'"
    submit "$exam" "$(answers_field "$expected" 40)" 40 20 true 完成
    seat S2 A02
    elapse "$exam" 30
    as "$pg_lab_uri" "SELECT kestrand_submit_result('$exam', now(), '$(answers_field "$expected" 7)', 7, 3, NULL,
        30.0, '中止', '1.0', '')"
    seat S3 A03
    as "$pg_lab_uri" "SELECT kestrand_seat_event('$sitting', 'S3', gen_random_uuid(), 'progress', '37', now())"
    pg_admin -c "UPDATE seats SET last_heard = last_heard - interval '16 seconds' WHERE seat = 'S3'" >/dev/null
    seat S5 A05
    pg_admin -c "UPDATE seats SET last_heard = last_heard - interval '16 seconds' WHERE seat = 'S5'" >/dev/null
    elapse "$exam" 11
    as "$invigilator_uri" "SELECT kestrand_grant_resit('$sitting', 'A05', '電腦當機')"
    as "$pg_lab_uri" "SELECT exam_id || ' ' || expected FROM kestrand_start_exam('$sitting', 'S5')"
    exam=$(echo "$out" | cut -d' ' -f1)
    expected=$(echo "$out" | cut -d' ' -f2)
    elapse "$exam" 120
    submit "$exam" "$(answers_field "$expected" 60)" 60 30 true 完成
    run --sitting-report "$invigilator_uri" "$sitting"
    [ "$status" -eq 0 ] || fail "the report: $status $(cat "$work/err")"
    tab=$'\t'
    report="A01${tab}王小明${tab}完成${tab}每分鐘 20 字${tab}合格${tab}正確 40 字
A02${tab}陳, 大文${tab}中止${tab}每分鐘 3 字${tab}正確 7 字
A03${tab}林小華${tab}中斷${tab}已作答 37 格
A04${tab}張三${tab}未到
A05${tab}李四${tab}完成${tab}每分鐘 30 字${tab}合格${tab}正確 60 字${tab}第 2 次"
    diff <(echo "$report") "$work/out" >&2 || fail "the report's lines differ"
    # The PDF, read back as a reader sees it: the sitting, the counts, and a
    # row for each candidate.
    run --sitting-report "$invigilator_uri" "$sitting" --pdf "$work/report.pdf"
    [ "$status" -eq 0 ] && [ ! -s "$work/out" ] || fail "the report's PDF: $status $(cat "$work/err")"
    pdftotext -layout "$work/report.pdf" "$work/report.txt" || fail "the report's PDF cannot be read"
    for words in "Kestrand 場次報告" "場次：第一場" "考場：301" "名單 5 人：完成 2 人，中止 1 人，中斷 1 人，未到 1 人" \
        "第 1 頁，共 1 頁"; do
        grep -qF "$words" "$work/report.txt" || fail "the PDF lacks $words"
    done
    for row in "A01 +王小明 +完成 +20 +合格 +40" "A02 +陳, 大文 +中止 +3 +7" "A03 +林小華 +中斷 +已作答 37 格" \
        "A04 +張三 +未到" "A05 +李四 +完成 +30 +合格 +60 +第 2 次"; do
        grep -qE "$row" "$work/report.txt" || fail "the PDF lacks the row $row: $(cat "$work/report.txt")"
    done
    refused_by "the lab's report" "不在 kestrand_invigilator 角色裡（GRANT kestrand_invigilator TO lab;）" --sitting-report "$pg_lab_uri" "$sitting"
    ;;
calls)
    pg_start "$setup" || { echo "FAIL: no private PostgreSQL server" >&2; exit 1; }
    login ms_lin kestrand_invigilator
    KESTRAND_TEST_INVIGILATOR_URI=$login_uri KESTRAND_TEST_LAB_URI=$pg_lab_uri \
        KESTRAND_TEST_NOWHERE_URI="postgresql://lab@127.0.0.1:$(pg_free_port)/exams" \
        KESTRAND_TEST_PG_ADMIN="host=$pg_dir/socket port=$pg_port user=admin dbname=exams" \
        "$calls" || fail "test_sitting_server"
    ;;
seats)
    pg_start "$setup" || { echo "FAIL: no private PostgreSQL server" >&2; exit 1; }
    login ms_lin kestrand_invigilator
    KESTRAND_TEST_INVIGILATOR_URI=$login_uri KESTRAND_TEST_LAB_URI=$pg_lab_uri "$calls" || fail "test_sitting_seat"
    ;;
*)
    echo "no case $case" >&2
    exit 1
    ;;
esac

[ "$failures" -eq 0 ] || exit 1
echo "PASS"

-- SPDX-FileCopyrightText: 2027 Kestrand developers
-- SPDX-License-Identifier: GPL-3.0-or-later
--
-- A sitting (場次): a roster of candidates in a room, one start for all, one
-- attempt each. Read by setup.sql and by upgrade-sittings.sql, inside their
-- transaction, once exam_results and the roles kestrand_writer and
-- kestrand_reader exist; not to be run by itself.
--
-- Nobody but the administrator writes a table of a sitting: the seats
-- (kestrand_writer) and the invigilator (kestrand_invigilator) call the
-- functions below, each SECURITY DEFINER with its own search_path, as
-- PostgreSQL's documentation of CREATE FUNCTION advises. The server deals
-- every seat's stretch, keeps the time and scores every result again, so a
-- lab's password cannot put a result of its own making into a sitting.

-- No one but the administrator makes objects where these functions look.
REVOKE CREATE ON SCHEMA public FROM PUBLIC;

CREATE ROLE kestrand_invigilator NOLOGIN;

-- The result of an exam of a sitting: which sitting, which attempt of the
-- candidate (1, or more after a re-sit), the candidate's 准考證號. NULL in a
-- row written outside a sitting.
ALTER TABLE exam_results
    ADD COLUMN sitting uuid,
    ADD COLUMN attempt integer CHECK (attempt >= 1),
    ADD COLUMN candidate_number text;

-- A lab inserts its own rows outside a sitting, the columns a record fills
-- and no other: a row of a sitting is written only by kestrand_submit_result.
REVOKE INSERT ON exam_results FROM kestrand_writer;
GRANT INSERT (exam_id, ended, candidate, passage_path, passage_offset, expected, answers, hits, speed, passed,
              started, seconds, status, seat, version, notes) ON exam_results TO kestrand_writer;

CREATE TABLE sittings (
    id           uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    name         text NOT NULL CHECK (name <> ''),
    room         text NOT NULL,                -- empty when none was named
    passage_path text NOT NULL,                -- the file it was read from, as the results' 題目檔
    passage      text NOT NULL CHECK (length(passage) >= 150),
    -- Whether every seat is dealt the same stretch, at same_offset; else each
    -- its own, drawn as the exam draws one.
    same_stretch boolean NOT NULL,
    same_offset  integer CHECK (same_offset >= 0),
    state        text NOT NULL DEFAULT 'waiting' CHECK (state IN ('waiting', 'started')),
    starts_at    timestamptz,                  -- on the server's clock; NULL while waiting
    duration     integer NOT NULL DEFAULT 120 CHECK (duration > 0),  -- seconds of each exam
    created      timestamptz NOT NULL DEFAULT clock_timestamp(),
    created_by   name NOT NULL DEFAULT session_user,
    CHECK ((state = 'waiting') = (starts_at IS NULL)),
    CHECK (same_stretch = (same_offset IS NOT NULL))
);
ALTER TABLE exam_results ADD FOREIGN KEY (sitting) REFERENCES sittings (id);

CREATE TABLE roster (
    sitting uuid NOT NULL REFERENCES sittings (id),
    number  text NOT NULL CHECK (number <> ''),   -- 准考證號
    name    text NOT NULL CHECK (name <> ''),     -- 姓名
    PRIMARY KEY (sitting, number)
);

-- Every seat that joined, and who signed in at it.
CREATE TABLE seats (
    sitting          uuid NOT NULL REFERENCES sittings (id),
    seat             text NOT NULL CHECK (seat <> ''),
    joined           timestamptz NOT NULL,
    last_heard       timestamptz NOT NULL,
    candidate_number text,
    signed_in        timestamptz,
    PRIMARY KEY (sitting, seat),
    FOREIGN KEY (sitting, candidate_number) REFERENCES roster (sitting, number)
);
CREATE UNIQUE INDEX seats_one_candidate ON seats (sitting, candidate_number);

-- Every exam the server started: the stretch it dealt and its own start time.
CREATE TABLE sitting_exams (
    exam_id          uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    sitting          uuid NOT NULL REFERENCES sittings (id),
    seat             text NOT NULL,
    candidate_number text NOT NULL,
    attempt          integer NOT NULL CHECK (attempt >= 1),
    passage_offset   integer NOT NULL CHECK (passage_offset >= 0),
    expected         text NOT NULL CHECK (length(expected) = 150),
    started          timestamptz NOT NULL,
    UNIQUE (sitting, candidate_number, attempt),
    FOREIGN KEY (sitting, candidate_number) REFERENCES roster (sitting, number)
);

-- What the seats said and when the server heard it, and what the server
-- itself has to tell the invigilator (a result refused, a re-sit granted).
CREATE TABLE sitting_events (
    id        bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    event_id  uuid UNIQUE,           -- the seat's own, so that one delivered twice is kept once
    sitting   uuid NOT NULL REFERENCES sittings (id),
    seat      text NOT NULL,         -- empty for the server's own
    kind      text NOT NULL CHECK (kind IN ('joined', 'back', 'signed-in', 'started', 'progress', 'alert', 'finished',
                                            'abandoned', 'refused', 'resit', 'start')),
    payload   text NOT NULL,
    seat_time timestamptz,           -- when the seat says it happened
    at        timestamptz NOT NULL DEFAULT clock_timestamp()
);
CREATE INDEX sitting_events_by_sitting ON sitting_events (sitting, id);

CREATE TABLE resits (
    id         bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    sitting    uuid NOT NULL,
    number     text NOT NULL,
    reason     text NOT NULL CHECK (reason <> ''),
    granted    timestamptz NOT NULL DEFAULT clock_timestamp(),
    granted_by name NOT NULL DEFAULT session_user,
    FOREIGN KEY (sitting, number) REFERENCES roster (sitting, number)
);

REVOKE ALL ON sittings, roster, seats, sitting_exams, sitting_events, resits FROM PUBLIC;
GRANT SELECT ON sittings, roster, seats, sitting_exams, sitting_events, resits, exam_results TO kestrand_invigilator;

-- How long after an exam's 120 s its completed result is still taken: the
-- seat's spool tries again every 30 s, so one failed delivery and the next
-- fit in it.
CREATE FUNCTION kestrand_result_margin() RETURNS interval
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    SET search_path = pg_catalog
    AS $$ SELECT interval '60 seconds' $$;

-- The channel a sitting's news is notified on (LISTEN takes no right).
CREATE FUNCTION kestrand_sitting_channel(p_sitting uuid) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    SET search_path = pg_catalog
    AS $$ SELECT 'kestrand_sitting_' || replace(p_sitting::text, '-', '') $$;

-- The sitting, locked for the caller's change; its absence refused.
CREATE FUNCTION kestrand_sitting_row(p_sitting uuid) RETURNS sittings
    LANGUAGE plpgsql
    SET search_path = public, pg_temp
    AS $$
DECLARE
    wanted sittings;
BEGIN
    SELECT * INTO wanted FROM sittings WHERE id = p_sitting FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'no sitting %', p_sitting USING ERRCODE = 'KS001';
    END IF;
    RETURN wanted;
END
$$;

-- 'waiting' (not started), 'counting' (to its start), 'running' (its
-- exams' 120 s, started within 10 s of the start, and the margin) or 'over'.
CREATE FUNCTION kestrand_sitting_phase(s sittings) RETURNS text
    LANGUAGE sql
    SET search_path = public, pg_temp
    AS $$
SELECT CASE
    WHEN s.starts_at IS NULL THEN 'waiting'
    WHEN clock_timestamp() < s.starts_at THEN 'counting'
    WHEN clock_timestamp() < s.starts_at + interval '10 seconds' + make_interval(secs => s.duration)
                             + kestrand_result_margin() THEN 'running'
    ELSE 'over'
END
$$;

-- Appends a server's event and notifies the sitting's channel with it: its
-- id, kind and seat, and the number of the candidate it is for when it is
-- for one (a re-sit granted), so that only that candidate's seat acts on it.
CREATE FUNCTION kestrand_append_event(p_sitting uuid, p_seat text, p_event uuid, p_kind text, p_payload text,
                                      p_seat_time timestamptz, p_candidate text DEFAULT NULL) RETURNS bigint
    LANGUAGE plpgsql
    SET search_path = public, pg_temp
    AS $$
DECLARE
    appended bigint;
BEGIN
    INSERT INTO sitting_events (event_id, sitting, seat, kind, payload, seat_time)
        VALUES (p_event, p_sitting, p_seat, p_kind, p_payload, p_seat_time)
        ON CONFLICT (event_id) DO NOTHING
        RETURNING id INTO appended;
    IF appended IS NOT NULL THEN
        PERFORM pg_notify(kestrand_sitting_channel(p_sitting),
                          json_strip_nulls(json_build_object('id', appended, 'kind', p_kind, 'seat', p_seat,
                                                            'candidate', p_candidate))::text);
    END IF;
    RETURN appended;
END
$$;

-- The board scored as exam/scoring.cpp scores it: the answers field split as
-- the results file writes it ("|" between cells, "\" taking the next
-- character as it is, a lone "X" as written a blank), a blank (or a lone
-- space) never right, any other cell right when its first character is the
-- expected one. NULL when the field is not 150 cells.
CREATE FUNCTION kestrand_score(p_answers text, p_expected text) RETURNS integer
    LANGUAGE plpgsql IMMUTABLE
    SET search_path = pg_catalog
    AS $$
DECLARE
    cells   text[] := '{}';
    cell    text := '';
    escaped boolean := false;
    i       integer := 1;
    c       text;
    hits    integer := 0;
BEGIN
    WHILE i <= length(p_answers) LOOP
        c := substr(p_answers, i, 1);
        IF c = '\' AND i < length(p_answers) THEN
            i := i + 1;
            cell := cell || substr(p_answers, i, 1);
            escaped := true;
        ELSIF c = '|' THEN
            cells := cells || CASE WHEN NOT escaped AND cell = 'X' THEN '' ELSE cell END;
            cell := '';
            escaped := false;
        ELSE
            cell := cell || c;
        END IF;
        i := i + 1;
    END LOOP;
    cells := cells || CASE WHEN NOT escaped AND cell = 'X' THEN '' ELSE cell END;
    IF cardinality(cells) <> 150 OR length(p_expected) <> 150 THEN
        RETURN NULL;
    END IF;
    FOR k IN 1..150 LOOP
        IF cells[k] <> '' AND cells[k] <> ' ' AND left(cells[k], 1) = substr(p_expected, k, 1) THEN
            hits := hits + 1;
        END IF;
    END LOOP;
    RETURN hits;
END
$$;

---------------------------------------------------------------------------
-- The invigilator's

CREATE FUNCTION kestrand_create_sitting(p_name text, p_room text, p_passage_path text, p_passage text,
                                        p_same_stretch boolean) RETURNS uuid
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path = public, pg_temp
    AS $$
DECLARE
    made uuid;
BEGIN
    IF coalesce(p_name, '') = '' THEN
        RAISE EXCEPTION 'a sitting needs a name' USING ERRCODE = 'KS002';
    END IF;
    IF length(coalesce(p_passage, '')) < 150 THEN
        RAISE EXCEPTION 'the passage has % characters, fewer than the board''s 150', length(coalesce(p_passage, ''))
            USING ERRCODE = 'KS002';
    END IF;
    -- As exam/deal.cpp deals: floor(draw * (length - 150)), draw in [0, 1).
    INSERT INTO sittings (name, room, passage_path, passage, same_stretch, same_offset)
        VALUES (p_name, coalesce(p_room, ''), coalesce(p_passage_path, ''), p_passage, p_same_stretch,
                CASE WHEN p_same_stretch THEN floor(random() * (length(p_passage) - 150))::integer END)
        RETURNING id INTO made;
    RETURN made;
END
$$;

-- Adds candidates to a sitting's roster, numbers[k] named names[k], before it
-- starts; a number already on it, or empty, refused (with the others).
CREATE FUNCTION kestrand_add_candidates(p_sitting uuid, p_numbers text[], p_names text[]) RETURNS integer
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path = public, pg_temp
    AS $$
DECLARE
    s sittings := kestrand_sitting_row(p_sitting);
    taken text;
BEGIN
    IF s.state <> 'waiting' THEN
        RAISE EXCEPTION 'sitting % has started: its roster is closed', p_sitting USING ERRCODE = 'KS003';
    END IF;
    IF cardinality(p_numbers) IS DISTINCT FROM cardinality(p_names) THEN
        RAISE EXCEPTION 'as many names as numbers are needed' USING ERRCODE = 'KS004';
    END IF;
    SELECT number INTO taken FROM roster WHERE sitting = p_sitting AND number = ANY (p_numbers) LIMIT 1;
    IF FOUND THEN
        RAISE EXCEPTION '% is on the roster already', taken USING ERRCODE = 'KS004';
    END IF;
    BEGIN
        INSERT INTO roster (sitting, number, name) SELECT p_sitting, n, m FROM unnest(p_numbers, p_names) AS t(n, m);
    EXCEPTION
        WHEN unique_violation THEN
            RAISE EXCEPTION 'a number is given twice' USING ERRCODE = 'KS004';
        WHEN check_violation OR not_null_violation THEN
            RAISE EXCEPTION 'a number or a name is empty' USING ERRCODE = 'KS004';
    END;
    RETURN cardinality(p_numbers);
END
$$;

-- Starts every seat at once: at the moment p_in seconds ahead on the
-- server's clock, which is returned and notified.
CREATE FUNCTION kestrand_start_sitting(p_sitting uuid, p_in numeric) RETURNS timestamptz
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path = public, pg_temp
    AS $$
DECLARE
    s sittings := kestrand_sitting_row(p_sitting);
    moment timestamptz;
BEGIN
    IF s.state <> 'waiting' THEN
        RAISE EXCEPTION 'sitting % has started already, at %', p_sitting, s.starts_at USING ERRCODE = 'KS003';
    END IF;
    IF p_in IS NULL OR p_in < 0 OR p_in > 3600 THEN
        RAISE EXCEPTION 'a start % s ahead: from 0 to 3600 s', p_in USING ERRCODE = 'KS005';
    END IF;
    moment := clock_timestamp() + make_interval(secs => p_in);
    UPDATE sittings SET state = 'started', starts_at = moment WHERE id = p_sitting;
    PERFORM kestrand_append_event(p_sitting, '', NULL, 'start', to_char(moment AT TIME ZONE 'UTC',
                                  'YYYY-MM-DD"T"HH24:MI:SS.US"+00:00"'), NULL);
    RETURN moment;
END
$$;

-- One more attempt for a candidate, for a reason; the attempts now allowed.
CREATE FUNCTION kestrand_grant_resit(p_sitting uuid, p_number text, p_reason text) RETURNS integer
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path = public, pg_temp
    AS $$
DECLARE
    s sittings := kestrand_sitting_row(p_sitting);
BEGIN
    IF NOT EXISTS (SELECT FROM roster WHERE sitting = p_sitting AND number = p_number) THEN
        RAISE EXCEPTION '% is not on the roster', p_number USING ERRCODE = 'KS006';
    END IF;
    IF coalesce(btrim(p_reason), '') = '' THEN
        RAISE EXCEPTION 'a re-sit needs a reason' USING ERRCODE = 'KS007';
    END IF;
    INSERT INTO resits (sitting, number, reason) VALUES (p_sitting, p_number, p_reason);
    PERFORM kestrand_append_event(p_sitting, '', NULL, 'resit', p_number || ' ' || p_reason, NULL, p_number);
    RETURN 1 + (SELECT count(*) FROM resits WHERE sitting = p_sitting AND number = p_number);
END
$$;

-- Every candidate on the roster, by number, with the outcome of the last
-- attempt: 完成, 中止 or 中斷 (a result with that status, or an exam started
-- whose seat has been silent for 15 s or whose time is over, with no result),
-- 未到 (no exam started), or, while the sitting runs, 已登入 or 作答中.
-- cells is the last progress its seat reported (cells typed so far).
CREATE FUNCTION kestrand_sitting_report(p_sitting uuid)
    RETURNS TABLE (number text, name text, outcome text, attempt integer, seat text, exam_id uuid, hits integer,
                   speed integer, passed boolean, seconds numeric, cells integer)
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path = public, pg_temp
    AS $$
#variable_conflict use_column
DECLARE
    s sittings;
BEGIN
    SELECT * INTO s FROM sittings WHERE id = p_sitting;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'no sitting %', p_sitting USING ERRCODE = 'KS001';
    END IF;
    RETURN QUERY
    SELECT r.number, r.name,
           CASE
               WHEN x.exam_id IS NULL THEN
                   CASE WHEN st.candidate_number IS NOT NULL AND kestrand_sitting_phase(s) <> 'over' THEN '已登入'
                        ELSE '未到' END
               WHEN res.status IS NOT NULL THEN res.status
               WHEN st.last_heard < clock_timestamp() - interval '15 seconds'
                    OR clock_timestamp() > x.started + make_interval(secs => s.duration) + kestrand_result_margin()
                   THEN '中斷'
               ELSE '作答中'
           END,
           x.attempt, x.seat, x.exam_id, res.hits, res.speed, res.passed, res.seconds,
           (SELECT e.payload::integer FROM sitting_events e
             WHERE e.sitting = p_sitting AND e.seat = x.seat AND e.kind = 'progress' AND e.at >= x.started
                   AND e.payload ~ '^[0-9]{1,3}$'
             ORDER BY e.id DESC LIMIT 1)
      FROM roster r
      LEFT JOIN LATERAL (SELECT * FROM sitting_exams y WHERE y.sitting = p_sitting AND y.candidate_number = r.number
                         ORDER BY y.attempt DESC LIMIT 1) x ON true
      LEFT JOIN exam_results res ON res.exam_id = x.exam_id AND res.sitting = p_sitting
      LEFT JOIN seats st ON st.sitting = p_sitting AND st.seat = coalesce(x.seat, (SELECT z.seat FROM seats z
                                                                      WHERE z.sitting = p_sitting
                                                                        AND z.candidate_number = r.number))
     WHERE r.sitting = p_sitting
     ORDER BY r.number;
END
$$;

---------------------------------------------------------------------------
-- The seats'

-- The newest sitting of a room that is not over; NULL when none.
CREATE FUNCTION kestrand_open_sitting(p_room text) RETURNS uuid
    LANGUAGE sql SECURITY DEFINER
    SET search_path = public, pg_temp
    AS $$
SELECT id FROM sittings s WHERE room = p_room AND p_room <> '' AND kestrand_sitting_phase(s) <> 'over'
 ORDER BY created DESC LIMIT 1
$$;

-- What a seat needs to know of its sitting (never its passage), with the
-- server's clock now, to correct its own against.
CREATE FUNCTION kestrand_sitting_state(p_sitting uuid)
    RETURNS TABLE (name text, room text, phase text, starts_at timestamptz, duration integer, server_now timestamptz,
                   same_stretch boolean)
    LANGUAGE sql SECURITY DEFINER
    SET search_path = public, pg_temp
    AS $$
SELECT s.name, s.room, kestrand_sitting_phase(s), s.starts_at, s.duration, clock_timestamp(), s.same_stretch
  FROM sittings s WHERE s.id = p_sitting
$$;

-- A seat joins (again, after a restart: 'back'); the sitting's state.
CREATE FUNCTION kestrand_join_sitting(p_sitting uuid, p_seat text)
    RETURNS TABLE (name text, room text, phase text, starts_at timestamptz, duration integer, server_now timestamptz,
                   same_stretch boolean)
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path = public, pg_temp
    AS $$
#variable_conflict use_column
DECLARE
    s sittings := kestrand_sitting_row(p_sitting);
    again boolean;
BEGIN
    IF coalesce(p_seat, '') = '' THEN
        RAISE EXCEPTION 'a seat needs a name' USING ERRCODE = 'KS008';
    END IF;
    again := EXISTS (SELECT FROM seats WHERE sitting = p_sitting AND seat = p_seat);
    INSERT INTO seats (sitting, seat, joined, last_heard) VALUES (p_sitting, p_seat, clock_timestamp(), clock_timestamp())
        ON CONFLICT ON CONSTRAINT seats_pkey DO UPDATE SET last_heard = excluded.last_heard;
    PERFORM kestrand_append_event(p_sitting, p_seat, NULL, CASE WHEN again THEN 'back' ELSE 'joined' END, '', NULL);
    RETURN QUERY SELECT * FROM kestrand_sitting_state(p_sitting);
END
$$;

-- The candidate p_number signs in at a seat that joined; the roster's name.
-- Refused when not on the roster or signed in at another seat.
CREATE FUNCTION kestrand_sign_in(p_sitting uuid, p_seat text, p_number text) RETURNS text
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path = public, pg_temp
    AS $$
DECLARE
    s sittings := kestrand_sitting_row(p_sitting);
    named text;
    elsewhere text;
BEGIN
    SELECT r.name INTO named FROM roster r WHERE r.sitting = p_sitting AND r.number = p_number;
    IF NOT FOUND THEN
        RAISE EXCEPTION '% is not on the roster of this sitting', p_number USING ERRCODE = 'KS006';
    END IF;
    SELECT seat INTO elsewhere FROM seats WHERE sitting = p_sitting AND candidate_number = p_number AND seat <> p_seat;
    IF FOUND THEN
        RAISE EXCEPTION '% is signed in at seat % already', p_number, elsewhere USING ERRCODE = 'KS009';
    END IF;
    -- The sitting's row, locked above, orders the sign-ins: one number
    -- cannot pass the check at two seats at once.
    UPDATE seats SET candidate_number = p_number, signed_in = clock_timestamp(), last_heard = clock_timestamp()
     WHERE sitting = p_sitting AND seat = p_seat;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'seat % has not joined the sitting', p_seat USING ERRCODE = 'KS008';
    END IF;
    PERFORM kestrand_append_event(p_sitting, p_seat, NULL, 'signed-in', p_number, NULL);
    RETURN named;
END
$$;

-- The seat's event, once however often it is delivered (p_event, the seat's
-- own id for it); a heartbeat ('heartbeat') only says the seat is there.
-- The kinds a seat may send: started, progress (payload: the cells typed so
-- far), alert, finished, abandoned, heartbeat.
CREATE FUNCTION kestrand_seat_event(p_sitting uuid, p_seat text, p_event uuid, p_kind text, p_payload text,
                                    p_seat_time timestamptz) RETURNS void
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path = public, pg_temp
    AS $$
BEGIN
    UPDATE seats SET last_heard = clock_timestamp() WHERE sitting = p_sitting AND seat = p_seat;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'seat % has not joined sitting %', p_seat, p_sitting USING ERRCODE = 'KS008';
    END IF;
    IF p_kind = 'heartbeat' THEN
        RETURN;
    END IF;
    IF p_kind NOT IN ('started', 'progress', 'alert', 'finished', 'abandoned') THEN
        RAISE EXCEPTION 'a seat sends no event %', p_kind USING ERRCODE = 'KS010';
    END IF;
    PERFORM kestrand_append_event(p_sitting, p_seat, p_event, p_kind, coalesce(p_payload, ''), p_seat_time);
END
$$;

-- The server starts the exam of the candidate signed in at the seat, once
-- the sitting's start has come (2 s early at most, for the seats' clocks)
-- and before its time is over, or after a re-sit was granted: it deals the
-- stretch (the sitting's one, or its own as exam/deal.cpp draws one) and
-- keeps its own start time. Asked again by the same seat within 10 s (an
-- answer lost on the way), the same exam is given back.
CREATE FUNCTION kestrand_start_exam(p_sitting uuid, p_seat text)
    RETURNS TABLE (exam_id uuid, attempt integer, passage_offset integer, expected text, started timestamptz,
                   candidate text, candidate_number text)
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path = public, pg_temp
    AS $$
#variable_conflict use_column
DECLARE
    s sittings := kestrand_sitting_row(p_sitting);
    v_number text;
    last sitting_exams;
    allowed integer;
    dealt integer;
    made sitting_exams;
BEGIN
    SELECT st.candidate_number INTO v_number FROM seats st WHERE st.sitting = p_sitting AND st.seat = p_seat;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'seat % has not joined the sitting', p_seat USING ERRCODE = 'KS008';
    END IF;
    IF v_number IS NULL THEN
        RAISE EXCEPTION 'no candidate is signed in at seat %', p_seat USING ERRCODE = 'KS006';
    END IF;
    IF s.starts_at IS NULL OR clock_timestamp() < s.starts_at - interval '2 seconds' THEN
        RAISE EXCEPTION 'sitting % has not started', p_sitting USING ERRCODE = 'KS011';
    END IF;
    SELECT * INTO last FROM sitting_exams y WHERE y.sitting = p_sitting AND y.candidate_number = v_number
     ORDER BY y.attempt DESC LIMIT 1;
    -- The same exam again only for a seat that asks again (its answer lost),
    -- never for one started again since (killed, its power cut): that exam
    -- is over, 中斷, and another needs a re-sit.
    IF FOUND AND last.seat = p_seat AND clock_timestamp() < last.started + interval '10 seconds'
       AND NOT EXISTS (SELECT FROM exam_results r WHERE r.exam_id = last.exam_id)
       AND NOT EXISTS (SELECT FROM sitting_events e
                        WHERE e.sitting = p_sitting AND e.seat = p_seat AND e.kind = 'back' AND e.at >= last.started) THEN
        RETURN QUERY SELECT last.exam_id, last.attempt, last.passage_offset, last.expected, last.started,
                            (SELECT r.name FROM roster r WHERE r.sitting = p_sitting AND r.number = last.candidate_number),
                            last.candidate_number;
        RETURN;
    END IF;
    allowed := 1 + (SELECT count(*) FROM resits g WHERE g.sitting = p_sitting AND g.number = v_number);
    IF coalesce(last.attempt, 0) >= allowed THEN
        RAISE EXCEPTION '% has sat this sitting''s exam: a second needs a re-sit granted', v_number
            USING ERRCODE = 'KS012';
    END IF;
    IF allowed = 1 AND clock_timestamp() > s.starts_at + interval '10 seconds' THEN
        RAISE EXCEPTION 'sitting %''s time is over', p_sitting USING ERRCODE = 'KS013';
    END IF;
    dealt := coalesce(s.same_offset, floor(random() * (length(s.passage) - 150))::integer);
    INSERT INTO sitting_exams (sitting, seat, candidate_number, attempt, passage_offset, expected, started)
        VALUES (p_sitting, p_seat, v_number, coalesce(last.attempt, 0) + 1, dealt, substr(s.passage, dealt + 1, 150),
                clock_timestamp())
        RETURNING * INTO made;
    UPDATE seats SET last_heard = clock_timestamp() WHERE sitting = p_sitting AND seat = p_seat;
    RETURN QUERY SELECT made.exam_id, made.attempt, made.passage_offset, made.expected, made.started,
                        (SELECT r.name FROM roster r WHERE r.sitting = p_sitting AND r.number = v_number), v_number;
END
$$;

-- A result of an exam the server started, once: NULL when it is taken (or
-- is the one taken already, delivered again), else why it was refused, which
-- is also an alert ('refused') to the invigilator:
--   no-exam      the server started no such exam
--   second       the exam has a result already, another one
--   status       the status is none of 完成, 中止, 中斷
--   early        completed before its 120 s
--   late         after the exam's 120 s and the margin (completed or 中止)
--   board        the answers are not the 150 cells of a board
--   score        the hits, speed or verdict are not what the answers give
CREATE FUNCTION kestrand_submit_result(p_exam uuid, p_ended timestamptz, p_answers text, p_hits integer,
                                       p_speed integer, p_passed boolean, p_seconds numeric, p_status text,
                                       p_version text, p_notes text) RETURNS text
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path = public, pg_temp
    AS $$
DECLARE
    x sitting_exams;
    s sittings;
    kept exam_results;
    v_hits integer;
    had_result boolean;
    refusal text;
    ends timestamptz;
BEGIN
    SELECT * INTO x FROM sitting_exams WHERE exam_id = p_exam FOR UPDATE;
    IF NOT FOUND THEN
        RETURN 'no-exam';
    END IF;
    SELECT * INTO s FROM sittings WHERE id = x.sitting;
    SELECT * INTO kept FROM exam_results WHERE exam_id = p_exam;
    had_result := FOUND;
    ends := x.started + make_interval(secs => s.duration);
    v_hits := kestrand_score(p_answers, x.expected);
    IF had_result THEN
        IF kept.answers = p_answers AND kept.status = p_status AND kept.hits = p_hits
           AND kept.passed IS NOT DISTINCT FROM p_passed THEN
            RETURN NULL;
        END IF;
        refusal := 'second';
    ELSIF p_status NOT IN ('完成', '中止', '中斷') OR p_status IS NULL THEN
        refusal := 'status';
    ELSIF p_status = '完成' AND clock_timestamp() < ends - interval '5 seconds' THEN
        refusal := 'early';
    ELSIF p_status IN ('完成', '中止') AND clock_timestamp() > ends + kestrand_result_margin() THEN
        refusal := 'late';
    ELSIF v_hits IS NULL THEN
        refusal := 'board';
    ELSIF p_hits IS DISTINCT FROM v_hits OR p_speed IS DISTINCT FROM v_hits / 2
          OR p_passed IS DISTINCT FROM (CASE WHEN p_status = '完成' THEN v_hits / 2 >= 10 END) THEN
        refusal := 'score';
    END IF;
    IF refusal IS NOT NULL THEN
        PERFORM kestrand_append_event(x.sitting, x.seat, NULL, 'refused',
                                      refusal || ' ' || p_exam || ' ' || x.candidate_number, NULL);
        RETURN refusal;
    END IF;
    INSERT INTO exam_results (exam_id, ended, candidate, passage_path, passage_offset, expected, answers, hits, speed,
                              passed, started, seconds, status, seat, version, notes, sitting, attempt,
                              candidate_number)
        VALUES (p_exam, p_ended, (SELECT r.name FROM roster r WHERE r.sitting = x.sitting
                                                                AND r.number = x.candidate_number),
                s.passage_path, x.passage_offset, x.expected, p_answers, v_hits, v_hits / 2, p_passed, x.started,
                p_seconds, p_status, x.seat, coalesce(p_version, ''), coalesce(p_notes, ''), x.sitting, x.attempt,
                x.candidate_number);
    UPDATE seats SET last_heard = clock_timestamp() WHERE sitting = x.sitting AND seat = x.seat;
    RETURN NULL;
END
$$;

-- Functions run by their caller's EXECUTE right, which PUBLIC has by default.
REVOKE ALL ON FUNCTION kestrand_sitting_row(uuid), kestrand_sitting_phase(sittings),
    kestrand_append_event(uuid, text, uuid, text, text, timestamptz, text), kestrand_score(text, text),
    kestrand_create_sitting(text, text, text, text, boolean), kestrand_add_candidates(uuid, text[], text[]),
    kestrand_start_sitting(uuid, numeric), kestrand_grant_resit(uuid, text, text), kestrand_sitting_report(uuid),
    kestrand_open_sitting(text), kestrand_sitting_state(uuid), kestrand_join_sitting(uuid, text),
    kestrand_sign_in(uuid, text, text), kestrand_seat_event(uuid, text, uuid, text, text, timestamptz),
    kestrand_start_exam(uuid, text),
    kestrand_submit_result(uuid, timestamptz, text, integer, integer, boolean, numeric, text, text, text)
    FROM PUBLIC;
GRANT EXECUTE ON FUNCTION kestrand_create_sitting(text, text, text, text, boolean),
    kestrand_add_candidates(uuid, text[], text[]), kestrand_start_sitting(uuid, numeric),
    kestrand_grant_resit(uuid, text, text), kestrand_sitting_report(uuid), kestrand_sitting_state(uuid),
    kestrand_score(text, text)
    TO kestrand_invigilator;
GRANT EXECUTE ON FUNCTION kestrand_open_sitting(text), kestrand_sitting_state(uuid),
    kestrand_join_sitting(uuid, text), kestrand_sign_in(uuid, text, text),
    kestrand_seat_event(uuid, text, uuid, text, text, timestamptz), kestrand_start_exam(uuid, text),
    kestrand_submit_result(uuid, timestamptz, text, integer, integer, boolean, numeric, text, text, text)
    TO kestrand_writer;

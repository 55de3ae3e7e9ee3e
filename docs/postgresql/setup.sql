-- SPDX-FileCopyrightText: 2026 Kestrand developers
-- SPDX-License-Identifier: GPL-3.0-or-later
--
-- The table a centre's exam records go into, the two group roles that use
-- it, and a sitting's tables, functions and invigilator role (sittings.sql,
-- read from beside this file). Run once by the administrator, with psql, in
-- the database the labs are to write to:
--   psql -d exams -v ON_ERROR_STOP=1 -f setup.sql
-- A lab's login is then made IN ROLE kestrand_writer; whoever reads the
-- results, IN ROLE kestrand_reader; whoever runs a sitting, IN ROLE
-- kestrand_invigilator.

BEGIN;

-- One row per exam, one column per field of the results file's record.
CREATE TABLE exam_results (
    exam_id      uuid PRIMARY KEY,            -- 考試編號
    ended        timestamptz NOT NULL,        -- 結束時間
    candidate    text NOT NULL,               -- 考生; empty when none was named
    passage_path text NOT NULL,               -- 題目檔
    passage_offset integer NOT NULL CHECK (passage_offset >= 0),  -- 起點
    expected     text NOT NULL,               -- 應輸入: the 150 characters dealt
    answers      text NOT NULL,               -- 作答: the 150 cells, as in the file
    hits         integer NOT NULL CHECK (hits >= 0),   -- 正確字數
    speed        integer NOT NULL CHECK (speed >= 0),  -- 每分鐘字數
    passed       boolean,                     -- 評定: NULL unless completed (中止, 中斷)
    started      timestamptz NOT NULL,        -- 開始時間
    seconds      numeric(7, 1) NOT NULL CHECK (seconds >= 0),  -- 實際秒數
    -- 狀態: 完成 scored at the time-out, 中止 closed before it, 中斷 the program
    -- ended without a word (killed, crashed, its display or machine gone).
    status       text NOT NULL CONSTRAINT exam_results_status_check CHECK (status IN ('完成', '中止', '中斷')),
    seat         text NOT NULL,               -- 座位
    version      text NOT NULL,               -- 版本
    notes        text NOT NULL                -- 備註; empty when nothing
);

-- Group roles only: nobody logs in as them.
CREATE ROLE kestrand_writer NOLOGIN;
CREATE ROLE kestrand_reader NOLOGIN;

-- A lab may add rows and nothing else: not read, change or remove anyone's.
REVOKE ALL ON exam_results FROM PUBLIC;
GRANT INSERT ON exam_results TO kestrand_writer;
GRANT SELECT ON exam_results TO kestrand_reader;

\ir sittings.sql

COMMIT;

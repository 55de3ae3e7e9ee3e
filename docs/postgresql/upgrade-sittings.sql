-- SPDX-FileCopyrightText: 2027 Kestrand developers
-- SPDX-License-Identifier: GPL-3.0-or-later
--
-- For a server set up by an earlier setup.sql, without sittings: adds a
-- sitting's tables, functions and the role kestrand_invigilator
-- (sittings.sql, read from beside this file), and the columns sitting,
-- attempt and candidate_number to exam_results, empty in the rows it holds,
-- which are kept. The writer's INSERT becomes one on the columns a record
-- fills. Run once by the administrator, with psql, as setup.sql was (after
-- upgrade-interrupted.sql, for a table older still):
--   psql -d exams -v ON_ERROR_STOP=1 -f upgrade-sittings.sql

BEGIN;

\ir sittings.sql

COMMIT;

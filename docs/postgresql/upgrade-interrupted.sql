-- SPDX-FileCopyrightText: 2027 Kestrand developers
-- SPDX-License-Identifier: GPL-3.0-or-later
--
-- For a table made by an earlier setup.sql, whose status column takes only
-- 完成 and 中止: lets it take 中斷 too (an exam whose program ended without a
-- word, delivered at the program's next start). Its rows are kept. Run once
-- by the administrator, as setup.sql was:
--   psql -d exams -v ON_ERROR_STOP=1 -f upgrade-interrupted.sql

BEGIN;

ALTER TABLE exam_results DROP CONSTRAINT exam_results_status_check;
ALTER TABLE exam_results ADD CONSTRAINT exam_results_status_check
    CHECK (status IN ('完成', '中止', '中斷'));

COMMIT;

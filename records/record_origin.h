// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/exam_record.h"

#include <QString>

namespace exam {
class Exam;
struct Score;
}  // namespace exam

namespace records {

// Who sat the exams of a run, where, and under which program: what every
// record of the run says alike.
struct RecordOrigin {
    QString candidate;  // may be empty
    QString seat;
    QString version;
};

// The record `exam` leaves as it ends, scored at the time-out (Completed) or
// stopped before it (Abandoned), with `score` the board as it was scored
// and `notes` its integrity in words; or, while it runs, the record it would
// leave if its program ended now without a word (Interrupted). Read from the
// exam alone: the recorder makes each exam's final record with it, once,
// which the window's slip prints; with no recorder, the window makes it.
ExamRecord recordOf(const exam::Exam& exam, const exam::Score& score, ExamRecord::Status status,
                    const RecordOrigin& origin, const QString& notes);

}  // namespace records

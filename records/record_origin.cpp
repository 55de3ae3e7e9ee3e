// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/record_origin.h"

#include "exam/exam.h"
#include "exam/scoring.h"

namespace records {

// Copies one exam into a flat record: times, passage and identity from the exam, answers and
// results from its score, seat and candidate from the origin. Nothing is scored again here, so
// score must belong to this exam.
ExamRecord recordOf(const exam::Exam& exam, const exam::Score& score, ExamRecord::Status status,
                    const RecordOrigin& origin, const QString& notes)
{
    ExamRecord record;
    // Set before the end time, whose fallback adds it to the start: 90000 ms after 10:00:00 gives
    // 10:01:30.
    record.elapsed = exam.elapsed();
    // An exam still running is recorded as if it ended now.
    record.ended = exam.endedAt().isValid() ? exam.endedAt() : exam.startedAt().addMSecs(record.elapsed.count());
    record.candidate = origin.candidate;
    record.passagePath = exam.passagePath();
    record.offset = exam.offset();
    record.expected = exam.expected();
    record.answers.reserve(exam::cellCount);
    // A marked cell still appends an entry, a null string, so later answers keep their positions.
    for (const exam::ScoredCell& cell : score.cells)
        record.answers.append(cell.marked ? QString() : cell.text);
    record.hits = score.hits;
    record.speed = score.speed;
    record.passed = score.passed;
    record.started = exam.startedAt();
    record.status = status;
    record.seat = origin.seat;
    record.version = origin.version;
    record.notes = notes;
    record.examId = exam.id();
    return record;
}

}  // namespace records

// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/exam_record.h"
#include "records/record_problem.h"
#include "records/row_fault.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <chrono>
#include <optional>

namespace records {

// What a results source held.
struct ResultsRead {
    QList<ExamRecord> records;           // in the source's order: a file's rows; a server's by start time
    int unreadableRows = 0;              // rows that are not whole rows of this program's (a cut last row, a hand edit)
    std::optional<RowFault> firstFault;  // the first of them: where it is, and why
};

// Every record a results file, or a PostgreSQL server's exam_results
// (postgresql://... with a login in kestrand_reader, read through the
// PostgreSQL plug-in), holds. Nothing, and `problem` set, when the source
// cannot be read at all (NoServerPlugin for a server without the plug-in). A file is read
// as it grows, row by row, so that a room's file of a whole year is never
// held whole; with BoardReading::Skipped no record holds its board. With
// `only`, just the records of those exams are kept, and other rows are passed
// over uncounted: the slips of a few exams out of a year's need a few boards
// (findRecords() looks exams up so, across sources).
// A server is given `timeout` for the whole read, connect included (100,000
// exams with their boards are some 120 MB, about 10 s on a 100 Mbit/s
// network), after which it fails with NoAnswer (Unreachable, with `waited`,
// when the connection was not made); a test shortens it.
std::optional<ResultsRead> readResults(const QString& source, RecordProblem& problem,
                                       BoardReading board = BoardReading::Read,
                                       const std::optional<QSet<QUuid>>& only = std::nullopt,
                                       std::chrono::milliseconds timeout = std::chrono::minutes(1));

}  // namespace records

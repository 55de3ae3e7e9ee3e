// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/exam_record.h"
#include "records/record_problem.h"
#include "records/row_fault.h"

#include <QList>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace records {

// What findRecords() found of the exams asked for.
struct FoundRecords {
    // One for each exam id asked for, in the order asked: its record, with
    // its board, or nothing when no source holds it.
    QList<std::optional<ExamRecord>> records;
    // Rows of the sources that are not whole rows of this program's (a cut
    // last row, a hand edit): a record not found may be among them.
    int unreadableRows = 0;
    std::optional<RowFault> firstFault;  // the first of them: where it is, and why

    qsizetype missing() const { return records.count(std::nullopt); }
};

// The records of the exams `examIds` names, looked up in `sources` (results
// files or PostgreSQL URIs, read as readResults() reads them, in the order
// given): the slips of exams chosen out of a year's. Only the rows of those
// exams are kept, however large the sources. An id asked for n times is given
// the first n records of its exam in the sources' order, so that an exam in
// two sources, listed once from each, has each source's record. Nothing, and
// `problem` set, when a source cannot be read at all.
std::optional<FoundRecords> findRecords(const QStringList& sources, const QList<QUuid>& examIds,
                                        RecordProblem& problem);

}  // namespace records

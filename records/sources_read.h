// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/exam_record.h"
#include "records/record_problem.h"
#include "records/row_fault.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace records {

// What a summary's sources hold, read one after the other.
struct SourcesRead {
    QList<ExamRecord> records;                   // every source's, in the sources' order, without their boards
    QList<qsizetype> counts;                     // how many of the records each source gave, in order
    QList<int> unreadableRows;                   // each source's rows that are not whole rows of this program's
    QList<std::optional<RowFault>> firstFaults;  // each source's first such row: where it is, and why
    // The first source that could not be read at all, which stops the
    // reading: none of the records are then kept.
    std::optional<RecordProblem> problem;
};

// Every record of `sources` (results files or PostgreSQL URIs, as
// readResults() reads them), without their boards, which a summary does not
// show: what kestrand --summary and the summary's reload read.
SourcesRead readSources(const QStringList& sources);

}  // namespace records

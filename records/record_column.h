// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

namespace records {

// A record's columns, in the results file's order, which every list of a
// record's fields follows: recordFields(), csvRowFields(), the header, the
// server's INSERT and SELECT. A new column is one more here and in the
// names' table (record_column.cpp), before ExamId: a row ends in the exam's
// id (isExamIdField).
enum class RecordColumn {
    Ended,
    Candidate,
    PassagePath,
    Offset,
    Expected,
    Answers,
    Hits,
    Speed,
    Verdict,
    Started,
    Seconds,
    Status,
    Seat,
    Version,
    Notes,
    ExamId,
};

inline constexpr int recordColumnCount = int(RecordColumn::ExamId) + 1;

// The column's title in the results file's header line. Data, as the file
// has always held it: a reader finds its columns by these.
QString columnTitle(RecordColumn column);

// The column's name in a server's exam_results (docs/postgresql/setup.sql).
QByteArray tableColumnName(RecordColumn column);

// The field of `column` among a record's fields, in the order above.
template <typename Fields>
const auto& field(const Fields& fields, RecordColumn column)
{
    return fields[qsizetype(column)];
}
template <typename Fields>
auto& field(Fields& fields, RecordColumn column)
{
    return fields[qsizetype(column)];
}

}  // namespace records

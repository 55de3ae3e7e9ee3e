// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/exam_record.h"
#include "records/results_source.h"

#include <QSet>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace records {

// What is kept of a results source, a file's or a server's, as it is read
// one row at a time: each a record, or one more unreadable row (the first
// of them named with its line and why).
// With `only`, the rows of other exams are passed over uncounted; with
// BoardReading::Skipped no record holds its board.
class ResultsReading {
public:
    ResultsReading(BoardReading board, std::optional<QSet<QUuid>> only);

    BoardReading board() const { return board_; }
    // The exams whose rows are kept; none: every exam's.
    const std::optional<QSet<QUuid>>& only() const { return only_; }
    // Room for `rows` records, when every row is to be kept.
    void reserve(qsizetype rows);
    // One row of a server's, its fields.
    void take(const QStringList& fields);
    // One row of a file's, as ResultsRows gives it.
    void take(QByteArrayView row, qint64 line);
    ResultsRead result() && { return std::move(read_); }

private:
    void take(const QStringList& fields, qint64 line);
    void takeFault(RowFault fault);

    BoardReading board_;
    std::optional<QSet<QUuid>> only_;
    ResultsRead read_{};
};

}  // namespace records

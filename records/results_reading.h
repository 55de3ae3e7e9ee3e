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
// one row's fields at a time: each a record, or one more unreadable row.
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
    // One row's fields, none when the row could not be split into fields.
    void take(const std::optional<QStringList>& fields);
    // A row that is no whole row (a file's cut last row).
    void takeUnreadable() { ++read_.unreadableRows; }
    ResultsRead result() && { return std::move(read_); }

private:
    BoardReading board_;
    std::optional<QSet<QUuid>> only_;
    ResultsRead read_{};
};

}  // namespace records

// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/results_reading.h"

#include "records/record_column.h"

namespace records {

ResultsReading::ResultsReading(BoardReading board, std::optional<QSet<QUuid>> only)
    : board_(board), only_(std::move(only))
{
}

void ResultsReading::reserve(qsizetype rows)
{
    if (!only_)
        read_.records.reserve(rows);
}

void ResultsReading::take(const std::optional<QStringList>& fields)
{
    if (fields && only_ && fields->size() == recordColumnCount
        && !only_->contains(QUuid::fromString(field(*fields, RecordColumn::ExamId))))
        return;
    if (std::optional<ExamRecord> record = fields ? recordFromFields(*fields, board_) : std::nullopt)
        read_.records.append(std::move(*record));
    else
        ++read_.unreadableRows;
}

}  // namespace records

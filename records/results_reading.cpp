// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/results_reading.h"

#include "records/record_column.h"

namespace records {

// Sorts rows into records and counted faults. A file's row is split into fields first, a server's
// arrives split; both then go through one private take(), which drops unwanted exams, parses the
// rest and fills read_.
ResultsReading::ResultsReading(BoardReading board, std::optional<QSet<QUuid>> only)
    : board_(board), only_(std::move(only))
{
}

void ResultsReading::reserve(qsizetype rows)
{
    if (!only_)
        read_.records.reserve(rows);
}

// Lines count from 1, so 0 marks a row with no line.
void ResultsReading::take(const QStringList& fields) { take(fields, 0); }

void ResultsReading::take(QByteArrayView row, qint64 line)
{
    RowFault fault;
    if (const std::optional<QStringList> fields = csvRowFields(row, &fault)) {
        take(*fields, line);
        return;
    }
    // Unsplit, the row shows no id to hold against only_, so it counts even under a filter.
    fault.line = line;
    takeFault(fault);
}

void ResultsReading::take(const QStringList& fields, qint64 line)
{
    // A row whose id cannot be read may be of an exam asked for: counted.
    if (only_ && fields.size() == recordColumnCount && isExamIdField(field(fields, RecordColumn::ExamId).toLatin1())
        && !only_->contains(QUuid::fromString(field(fields, RecordColumn::ExamId))))
        return;
    RecordColumn wrong = RecordColumn::Ended;
    if (std::optional<ExamRecord> record = recordFromFields(fields, board_, &wrong)) {
        read_.records.append(std::move(*record));
        return;
    }
    // With the wrong number of fields, the count is reported and `wrong` is left unused.
    takeFault(fields.size() == recordColumnCount
                  ? RowFault{.kind = RowFault::Kind::FieldUnread, .line = line, .column = wrong}
                  : RowFault{.kind = RowFault::Kind::FieldCount, .line = line, .fields = int(fields.size())});
}

void ResultsReading::takeFault(RowFault fault)
{
    // Only the fault that finds the count at 0 is kept; later ones just raise it.
    if (read_.unreadableRows++ == 0)
        read_.firstFault = fault;
}

}  // namespace records

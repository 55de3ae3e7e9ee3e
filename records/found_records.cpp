// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/found_records.h"

#include "records/results_source.h"

#include <QMultiHash>
#include <QSet>

namespace records {

std::optional<FoundRecords> findRecords(const QStringList& sources, const QList<QUuid>& examIds, RecordProblem& problem)
{
    // Where each id was asked for, first place first.
    QMultiHash<QUuid, qsizetype> places;
    for (qsizetype k = examIds.size() - 1; k >= 0; --k)
        places.insert(examIds[k], k);
    const QSet<QUuid> wanted(examIds.cbegin(), examIds.cend());
    FoundRecords found;
    found.records.resize(examIds.size());
    for (const QString& source : sources) {
        std::optional<ResultsRead> read = readResults(source, problem, BoardReading::Read, wanted);
        if (!read)
            return std::nullopt;
        if (found.unreadableRows == 0)
            found.firstFault = read->firstFault;
        found.unreadableRows += read->unreadableRows;
        for (ExamRecord& record : read->records) {
            // The first place of its id still empty, if any is.
            for (auto place = places.constFind(record.examId); place != places.cend() && place.key() == record.examId;
                 ++place) {
                if (!found.records[*place]) {
                    found.records[*place] = std::move(record);
                    break;
                }
            }
        }
    }
    return found;
}

}  // namespace records

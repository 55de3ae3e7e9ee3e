// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/candidate_results.h"

#include <QHash>

#include <algorithm>

namespace records {

// Folds the exams into a growing list of results, using a hash from candidate name to list
// position so that each record updates its own line.
QList<CandidateResult> candidateResults(const QList<const ExamRecord*>& records)
{
    QList<CandidateResult> results;
    // One pass, a candidate looked up by name: linear in a year's exams.
    QHash<QString, qsizetype> lines;
    for (const ExamRecord* record : records) {
        auto line = lines.find(record->candidate);
        if (line == lines.end()) {
            // The position is stored, not a pointer, because appending may move the results.
            line = lines.insert(record->candidate, results.size());
            results.append(CandidateResult{record->candidate});
        }
        CandidateResult& result = results[*line];
        ++result.exams;
        // Strictly later, so of two exams started at the same moment the first in `records` stays.
        if (!result.latest || record->started > result.latest->started)
            result.latest = record;
        if (record->status != ExamRecord::Status::Completed)
            continue;
        ++result.completed;
        // A first completed speed of 42 is compared with itself; a later 38 leaves 42.
        result.bestSpeed = std::max(result.bestSpeed.value_or(record->speed), record->speed);
        result.passed = result.passed || record->passed;
    }
    return results;
}

}  // namespace records

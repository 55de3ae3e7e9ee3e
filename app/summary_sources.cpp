// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/summary_sources.h"

#include "records/results_source.h"
#include "words/record_words.h"

SummarySources::SummarySources(const QStringList& sources)
{
    for (const QString& source : sources) {
        records::RecordProblem problem;
        std::optional<records::ResultsRead> read =
            records::readResults(source, problem, records::BoardReading::Skipped);
        if (!read) {
            refusal_ = RecordWords::problem(problem);
            records_.clear();
            counts_.clear();
            return;
        }
        if (read->unreadableRows > 0)
            notes_.append(RecordWords::unreadableRows(source, read->unreadableRows));
        counts_.append(read->records.size());
        records_.append(std::move(read->records));
    }
}

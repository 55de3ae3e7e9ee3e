// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/summary_sources.h"

#include "records/results_source.h"
#include "words/problem_text.h"

SummarySources::SummarySources(const QStringList& sources)
{
    for (const QString& source : sources) {
        records::RecordProblem problem;
        std::optional<records::ResultsRead> read = records::readResults(source, problem, records::Board::Skipped);
        if (!read) {
            refusal_ = ProblemText::record(problem);
            records_.clear();
            return;
        }
        if (read->unreadableRows > 0)
            notes_.append(ProblemText::unreadableRows(source, read->unreadableRows));
        records_.append(std::move(read->records));
    }
}

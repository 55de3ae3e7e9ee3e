// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "practice/progress_figures.h"

#include "records/results_summary.h"

#include <algorithm>

namespace practice {

// Narrows a history to the runs a filter lets through and works out a candidate's figures from a
// list of runs. admits() judges one run by itself and leaves the looping to its caller.
// progressFigures() sorts its own list of the completed runs and has records::summarize() go over
// it twice, once whole and once for the latest ten.
bool HistoryFilter::admits(const records::ExamRecord& run) const
{
    if (!passage.isEmpty() && run.passagePath != passage)
        return false;
    // The bounds are local days, so the start becomes local time first: at UTC+8, a run started at
    // 23:30 UTC belongs to the next day.
    const QDate day = run.started.toLocalTime().date();
    return (from.isNull() || day >= from) && (to.isNull() || day <= to);
}

ProgressFigures progressFigures(const QList<const records::ExamRecord*>& runs)
{
    QList<const records::ExamRecord*> completed;
    for (const records::ExamRecord* run : runs) {
        if (run->status == records::ExamRecord::Status::Completed)
            completed.append(run);
    }
    std::stable_sort(
        completed.begin(), completed.end(),
        [](const records::ExamRecord* a, const records::ExamRecord* b) { return a->started < b->started; });
    // The summary's own figures: its median and its count of passes.
    const records::ResultsSummary all = records::summarize(completed);
    ProgressFigures figures{.runs = int(runs.size()), .completed = all.completed, .passed = all.passed};
    if (!all.speeds.isEmpty())
        figures.best = *std::max_element(all.speeds.cbegin(), all.speeds.cend());
    // Of 12 completed runs, mid(2) keeps the ten latest; of 4, max() turns -6 into 0 and all four
    // count.
    figures.recentMedian = records::summarize(completed.mid(std::max<qsizetype>(0, completed.size() - 10))).medianSpeed;
    return figures;
}

}  // namespace practice

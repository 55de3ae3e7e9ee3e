// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/results_summary.h"

#include <algorithm>
#include <vector>

namespace records {

SpeedBand speedBand(int speed)
{
    if (speed < exam::passSpeed)
        return SpeedBand::BelowPass;
    if (speed < 15)
        return SpeedBand::PassTo14;
    if (speed < 30)
        return SpeedBand::From15To29;
    if (speed < 50)
        return SpeedBand::From30To49;
    return SpeedBand::From50;
}

ResultsSummary summarize(const QList<const ExamRecord*>& records)
{
    ResultsSummary summary;
    summary.shown = int(records.size());
    summary.speeds.reserve(records.size());
    for (const ExamRecord* record : records) {
        if (record->status != ExamRecord::Status::Completed)
            continue;
        ++summary.completed;
        // The verdict the exam gave, at its own pass mark, as the record keeps it.
        if (record->passed)
            ++summary.passed;
        summary.speeds.append(record->speed);
        ++summary.bandCounts[std::size_t(speedBand(record->speed))];
    }
    if (summary.speeds.isEmpty())
        return summary;
    summary.passRate = double(summary.passed) / double(summary.completed);
    // Only the middle one or two are needed in order: linear, where a sort of a large file is not.
    std::vector<int> speeds(summary.speeds.cbegin(), summary.speeds.cend());
    const std::size_t middle = speeds.size() / 2;
    std::nth_element(speeds.begin(), speeds.begin() + middle, speeds.end());
    const int upper = speeds[middle];
    if (speeds.size() % 2 == 1) {
        summary.medianSpeed = upper;
    } else {
        const int lower = *std::max_element(speeds.begin(), speeds.begin() + middle);
        summary.medianSpeed = (double(lower) + double(upper)) / 2.0;
    }
    return summary;
}

}  // namespace records

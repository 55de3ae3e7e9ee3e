// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/exam_record.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace practice {

// Which runs of a history the progress window looks at: one passage's (empty:
// every passage's), started from `from` to `to`, local days both included
// (null: no bound).
struct HistoryFilter {
    QString passage;
    QDate from;
    QDate to;

    bool admits(const records::ExamRecord& run) const;
};

// What a candidate's practice runs come to, over their completed runs only.
struct ProgressFigures {
    int runs = 0;  // every run, abandoned ones too
    int completed = 0;
    std::optional<int> best{};             // the best speed
    std::optional<double> recentMedian{};  // the median speed of the last ten, by start
    int passed = 0;                        // of the completed, those at the pass mark or over
};

ProgressFigures progressFigures(const QList<const records::ExamRecord*>& runs);

}  // namespace practice

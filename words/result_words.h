// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCoreApplication>
#include <QString>

namespace records {
struct ExamRecord;
}  // namespace records

// What an exam's record comes to, in words: its verdict, its result in a line.
class ResultWords {
    Q_DECLARE_TR_FUNCTIONS(ResultWords)

public:
    // 合格 or 不合格, or 中止 for an exam abandoned before its time-out, 中斷
    // for one whose program ended without a word.
    static QString verdict(const records::ExamRecord& record);
    // The result in one line, to be written down by hand: candidate, seat,
    // speed, verdict and time.
    static QString examResult(const records::ExamRecord& record);
};

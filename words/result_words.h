// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/exam_record.h"
#include "records/sitting_report_line.h"

#include <QCoreApplication>
#include <QString>

// What an exam's record comes to, in words: its verdict, its status, its
// result in a line. The one place the window, the summary, its filter and
// the slip take these words from.
class ResultWords {
    Q_DECLARE_TR_FUNCTIONS(ResultWords)

public:
    // 合格 or 不合格.
    static QString verdict(bool passed);
    // 完成, 中止 for an exam abandoned before its time-out, 中斷 for one whose
    // program ended without a word.
    static QString status(records::ExamRecord::Status status);
    // The verdict of a completed exam, else its status.
    static QString verdict(const records::ExamRecord& record);
    // The result in one line, to be written down by hand: candidate, seat,
    // speed, verdict and time.
    static QString examResult(const records::ExamRecord& record);
    // A candidate's outcome in a sitting's report: a status, or 未到, 已登入
    // or 作答中.
    static QString sittingOutcome(records::SittingReportLine::Outcome outcome);
};

// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace records {

// One candidate on a sitting's roster, as the sitting's report accounts for
// them: the outcome of their last attempt.
struct SittingReportLine {
    enum class Outcome {
        Completed,    // 完成: a result scored at the time-out
        Abandoned,    // 中止: closed before it
        Interrupted,  // 中斷: its seat went silent before a result, or its time ran out with none
        Absent,       // 未到: no exam started
        SignedIn,     // 已登入: while the sitting runs, signed in, no exam started
        Sitting,      // 作答中: while the sitting runs, an exam under way
    };

    QString number;  // 准考證號
    QString name;
    Outcome outcome = Outcome::Absent;
    int attempt = 0;  // 0 when no exam was started
    QString seat;
    QUuid examId;
    // The result's, when there is one.
    std::optional<int> hits;
    std::optional<int> speed;
    std::optional<bool> passed;
    std::optional<double> seconds;
    std::optional<int> cells;  // the cells typed at the last progress its seat reported
};

// The outcome the server's report names (完成, 中止, 中斷, 未到, 已登入,
// 作答中: data, as the records' statuses are); nothing for any other text.
std::optional<SittingReportLine::Outcome> sittingOutcomeOfField(QStringView field);
QString sittingOutcomeField(SittingReportLine::Outcome outcome);

}  // namespace records

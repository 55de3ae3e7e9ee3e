// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "words/result_words.h"

#include "records/exam_record.h"

// The words shown, which a translation may change; the records keep their
// own (records::verdictField(), records::statusField()).
QString ResultWords::verdict(bool passed) { return passed ? tr("合格") : tr("不合格"); }

// The switch has no default, so a compiler that checks enum switches can point out a status added
// later without a word here. A value outside the enum gives a null string.
QString ResultWords::status(records::ExamRecord::Status status)
{
    switch (status) {
    case records::ExamRecord::Status::Completed:
        return tr("完成");
    case records::ExamRecord::Status::Abandoned:
        return tr("中止");
    case records::ExamRecord::Status::Interrupted:
        return tr("中斷");
    }
    return QString();
}

QString ResultWords::sittingOutcome(records::SittingReportLine::Outcome outcome)
{
    using Outcome = records::SittingReportLine::Outcome;
    // The first three outcomes go through status(), so a report and a record of the same exam
    // cannot come to differ in wording.
    switch (outcome) {
    case Outcome::Completed:
        return status(records::ExamRecord::Status::Completed);
    case Outcome::Abandoned:
        return status(records::ExamRecord::Status::Abandoned);
    case Outcome::Interrupted:
        return status(records::ExamRecord::Status::Interrupted);
    case Outcome::Absent:
        return tr("未到");
    case Outcome::SignedIn:
        return tr("已登入");
    case Outcome::Sitting:
        return tr("作答中");
    }
    return QString();
}

QString ResultWords::verdict(const records::ExamRecord& record)
{
    // The passed flag counts only for a completed exam: an abandoned record reads 中止 even with
    // passed set.
    if (record.status == records::ExamRecord::Status::Completed)
        return verdict(record.passed);
    return status(record.status);
}

QString ResultWords::examResult(const records::ExamRecord& record)
{
    const QString candidate = record.candidate.isEmpty() ? tr("（未填）") : record.candidate;
    // Each arg() call fills the lowest-numbered markers left, so the calls must keep this order:
    // candidate and seat, then speed, then verdict and time.
    return tr("考生：%1　座位：%2　速度：每分鐘 %3 字　評定：%4　時間：%5")
        .arg(candidate, record.seat)
        .arg(record.speed)
        .arg(verdict(record), record.ended.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

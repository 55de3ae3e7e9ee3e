// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/sitting_lines.h"

#include "records/exam_record.h"

#include <QStringList>

using namespace Qt::StringLiterals;

// Collects a candidate's fields in a list and joins them with tabs at the end. The outcome decides
// what follows the first three fields, so lines differ in length; a missing speed or hit count is
// printed as 0 where the outcome calls for it.
QString sittingReportLine(const records::SittingReportLine& line)
{
    using Outcome = records::SittingReportLine::Outcome;
    QStringList fields{line.number, line.name, records::sittingOutcomeField(line.outcome)};
    const auto speed = [&line] { return u"每分鐘 %1 字"_s.arg(line.speed.value_or(0)); };
    const auto hits = [&line] { return u"正確 %1 字"_s.arg(line.hits.value_or(0)); };
    switch (line.outcome) {
    case Outcome::Completed:
        fields << speed() << records::verdictField(line.passed.value_or(false)) << hits();
        break;
    case Outcome::Abandoned:
        fields << speed() << hits();
        break;
    case Outcome::Interrupted:
    case Outcome::Sitting:
        // Known hits take precedence over the cell count; with neither, no field is added.
        if (line.hits)
            fields << speed() << hits();
        else if (line.cells)
            fields << u"已作答 %1 格"_s.arg(*line.cells);
        break;
    case Outcome::Absent:
    case Outcome::SignedIn:
        break;
    }
    // Attempt 1 adds nothing; attempt 2 ends the line with 第 2 次.
    if (line.attempt > 1)
        fields << u"第 %1 次"_s.arg(line.attempt);
    return fields.join(u'\t');
}

// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/sitting_report_line.h"

#include <array>
#include <utility>

namespace records {

namespace {

using Outcome = SittingReportLine::Outcome;

// Not translated: the server's words, data as the records' statuses are.
const std::array<std::pair<Outcome, const char16_t*>, 6> fields{{
    {Outcome::Completed, u"完成"},
    {Outcome::Abandoned, u"中止"},
    {Outcome::Interrupted, u"中斷"},
    {Outcome::Absent, u"未到"},
    {Outcome::SignedIn, u"已登入"},
    {Outcome::Sitting, u"作答中"},
}};

}  // namespace

std::optional<Outcome> sittingOutcomeOfField(QStringView field)
{
    for (const auto& [outcome, text] : fields)
        if (field == QStringView(text))
            return outcome;
    return std::nullopt;
}

QString sittingOutcomeField(Outcome outcome)
{
    for (const auto& [known, text] : fields)
        if (known == outcome)
            return QString::fromUtf16(text);
    return QString();
}

}  // namespace records

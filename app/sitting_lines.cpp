// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/sitting_lines.h"

#include "records/exam_record.h"
#include "words/record_words.h"

#include <QStringList>

using namespace Qt::StringLiterals;

QString sittingRefusalLine(const records::SittingRefusal& refusal, const QString& role)
{
    using Kind = records::SittingRefusal::Kind;
    switch (refusal.kind) {
    case Kind::Connection:
        return RecordWords::problem(refusal.connection);
    case Kind::NeedsUpgrade:
        return u"%1 has no sittings: it was set up before them, and its administrator runs "
               u"docs/postgresql/upgrade-sittings.sql once (伺服器尚未升級，無法舉辦場次：%2)"_s.arg(refusal.server,
                                                                                                     refusal.detail);
    case Kind::NotPermitted:
        return u"%1 on %2 may not do this: the login is not in %3 (GRANT %3 TO %1;) (此帳號沒有權限：%4)"_s.arg(
            refusal.user, refusal.server, role, refusal.detail);
    case Kind::Refused:
        return u"%1 refused: %2 (伺服器拒絕)"_s.arg(refusal.server, refusal.detail);
    case Kind::Failed:
        break;
    }
    return u"%1 failed: %2 (伺服器出錯)"_s.arg(refusal.server, refusal.detail);
}

QString rosterFaultLine(const QString& path, const records::RosterFault& fault)
{
    using Kind = records::RosterFault::Kind;
    QString why;
    switch (fault.kind) {
    case Kind::NotUtf8:
        why = u"not UTF-8 text: save the roster as CSV UTF-8 (名單不是 UTF-8 編碼，請另存為 CSV UTF-8)"_s;
        break;
    case Kind::Unsplit:
        switch (fault.rowFault) {
        case records::RowFault::Kind::AfterQuote:
            why = u"more after a quoted field's closing quote (引號之後還有別的字)"_s;
            break;
        case records::RowFault::Kind::StrayQuote:
            why = u"a double quote inside a field that is not quoted (沒有加引號的欄位裡有引號)"_s;
            break;
        default:
            why = u"a quoted field not closed before the file's end (引號沒有結束)"_s;
            break;
        }
        break;
    case Kind::FieldCount:
        why = u"fields: %1, not the two 准考證號,姓名 (應有准考證號和姓名兩欄)"_s.arg(fault.fields);
        break;
    case Kind::BadNumber:
        why =
            fault.nameProblem == records::NameProblem::Empty
                ? u"the number is empty (准考證號是空的)"_s
                : u"the number holds a line end, a control or an invisible format character (准考證號有不能用的字元)"_s;
        break;
    case Kind::BadName:
        why = fault.nameProblem == records::NameProblem::Empty
                  ? u"the name is empty (姓名是空的)"_s
                  : u"the name holds a line end, a control or an invisible format character, or only combining "
                    u"marks (姓名有不能用的字元)"_s;
        break;
    case Kind::Repeated:
        why = u"the number is on line %1 already (准考證號與第 %1 行重複)"_s.arg(fault.firstLine);
        break;
    }
    return u"%1: line %2: %3 (名單第 %2 行不能用)"_s.arg(path).arg(fault.line).arg(why);
}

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
        if (line.hits)
            fields << speed() << hits();
        else if (line.cells)
            fields << u"已作答 %1 格"_s.arg(*line.cells);
        break;
    case Outcome::Absent:
    case Outcome::SignedIn:
        break;
    }
    if (line.attempt > 1)
        fields << u"第 %1 次"_s.arg(line.attempt);
    return fields.join(u'\t');
}

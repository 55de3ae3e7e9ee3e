// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "words/sitting_words.h"

#include "records/roster.h"
#include "records/sitting_refusal.h"
#include "words/name_words.h"
#include "words/record_words.h"

// Turns a roster file's faults and a sitting server's refusals into translated sentences, keeping
// no state between calls. For a roster line the reason is chosen first and then set behind the
// path and line number. A seat's refusal is first matched by its code; what matches none falls
// through to the general wording, which in turn hands connection troubles to RecordWords.
QString SittingWords::rosterUnreadable(const QString& path, const QString& reason)
{
    return tr("無法讀取名單檔 %1：%2").arg(path, reason);
}

QString SittingWords::rosterFault(const QString& path, const records::RosterFault& fault)
{
    using Kind = records::RosterFault::Kind;
    QString why;
    switch (fault.kind) {
    case Kind::NotUtf8:
        why = tr("不是 UTF-8 編碼：請把名單另存為「CSV UTF-8」。");
        break;
    case Kind::Unsplit:
        switch (fault.rowFault) {
        case records::RowFault::Kind::AfterQuote:
            why = tr("加引號的欄位在結尾的引號之後還有別的字。");
            break;
        case records::RowFault::Kind::StrayQuote:
            why = tr("沒有加引號的欄位裡有引號。");
            break;
        // Any row fault but the two above is worded as a quote left open, so a new kind needs its
        // own case here.
        default:
            why = tr("加引號的欄位到檔尾都沒有結束。");
            break;
        }
        break;
    case Kind::FieldCount:
        why = tr("它有 %1 欄，應有准考證號和姓名 2 欄。").arg(fault.fields);
        break;
    case Kind::BadNumber:
        why = tr("准考證號不能用：%1").arg(NameWords::problem(fault.nameProblem));
        break;
    case Kind::BadName:
        why = tr("姓名不能用：%1").arg(NameWords::problem(fault.nameProblem));
        break;
    case Kind::Repeated:
        why = tr("這個准考證號在第 %1 行已經有了。").arg(fault.firstLine);
        break;
    }
    return tr("名單 %1 第 %2 行：%3").arg(path).arg(fault.line).arg(why);
}

QString SittingWords::refusal(const records::SittingRefusal& refusal, const QString& role)
{
    using Kind = records::SittingRefusal::Kind;
    switch (refusal.kind) {
    case Kind::Connection:
        return RecordWords::problem(refusal.connection);
    case Kind::NeedsUpgrade:
        return tr("伺服器 %1 還沒有場次：它是在有場次之前設定的，請管理者執行一次 "
                  "docs/postgresql/upgrade-sittings.sql。")
            .arg(refusal.server);
    case Kind::NotPermitted:
        // arg() fills every occurrence of a marker, so role and user also complete the GRANT
        // statement, as in GRANT kestrand_writer TO seat1;.
        return tr("伺服器 %1 的帳號 %2 不能這麼做：它不在 %3 角色裡（GRANT %3 TO %2;）（%4）。")
            .arg(refusal.server, refusal.user, role, refusal.detail);
    case Kind::Refused:
        return tr("伺服器 %1 拒絕了：%2").arg(refusal.server, refusal.detail);
    // Leaves the switch for the general sentence below, which also serves a kind outside the enum.
    case Kind::Failed:
        break;
    }
    return tr("伺服器 %1 出錯：%2").arg(refusal.server, refusal.detail);
}

QString SittingWords::seatRefusal(const records::SittingRefusal& refusal, const QString& sitting, const QString& number)
{
    if (refusal.kind == records::SittingRefusal::Kind::Refused) {
        // The codes of docs/sitting.md's table.
        if (refusal.code == "KS001")
            return tr("伺服器上沒有場次 %1。").arg(sitting);
        // Without a number this sentence would name nobody, so the refusal goes on to the general
        // wording with the server's own detail.
        if (refusal.code == "KS006" && !number.isEmpty())
            return tr("准考證號 %1 不在本場次的名單上。").arg(number);
        if (refusal.code == "KS009")
            return tr("准考證號 %1 已在其他座位登入。").arg(number);
        if (refusal.code == "KS011")
            return tr("場次還沒開始。");
        if (refusal.code == "KS012")
            return tr("這位考生已經考過；要再考一次，須由監考人員核准重考。");
        if (refusal.code == "KS013")
            return tr("場次已經開始太久，不能再開始作答。");
    }
    // The class name is needed because the parameter refusal hides the method. The role shows up
    // only when the kind is NotPermitted.
    return SittingWords::refusal(refusal, QStringLiteral("kestrand_writer"));
}

// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "words/sitting_words.h"

#include "records/roster.h"
#include "records/sitting_refusal.h"
#include "words/name_words.h"
#include "words/record_words.h"

QString SittingWords::rosterFault(const QString& path, const records::RosterFault& fault)
{
    using Kind = records::RosterFault::Kind;
    QString why;
    switch (fault.kind) {
    case Kind::NotUtf8:
        why = tr("不是 UTF-8 編碼：請把名單另存為「CSV UTF-8」。");
        break;
    case Kind::Unsplit: {
        const records::RowFault row{.kind = fault.rowFault, .line = fault.line, .fields = 0, .column = {}};
        why = RecordWords::firstUnreadableRow(row);
        break;
    }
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

QString SittingWords::refusal(const records::SittingRefusal& refusal)
{
    using Kind = records::SittingRefusal::Kind;
    switch (refusal.kind) {
    case Kind::Connection:
        return RecordWords::problem(refusal.connection);
    case Kind::NeedsUpgrade:
        return tr("伺服器 %1 還沒有場次：請管理者執行一次 docs/postgresql/upgrade-sittings.sql。").arg(refusal.server);
    case Kind::NotPermitted:
        return tr("伺服器 %1 的帳號 %2 不能這麼做：它不在 kestrand_invigilator 角色裡（%3）。")
            .arg(refusal.server, refusal.user, refusal.detail);
    case Kind::Refused:
        return tr("伺服器 %1 拒絕了：%2").arg(refusal.server, refusal.detail);
    case Kind::Failed:
        break;
    }
    return tr("伺服器 %1 出錯：%2").arg(refusal.server, refusal.detail);
}

// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "words/record_words.h"

#include "records/exam_record.h"
#include "records/record_failure.h"
#include "records/record_problem.h"
#include "records/record_spool.h"
#include "records/row_fault.h"
#include "records/server_uri.h"
#include "records/waiting_records.h"
#include "words/plugin_words.h"
#include "words/system_words.h"

#include <cerrno>

namespace {

// A results file's, or its lock's.
QString resultsFileProblem(const records::RecordProblem& problem, const QString& path)
{
    using Kind = records::RecordProblem::Kind;
    const QString reason = SystemWords::writingReason(problem.error);
    switch (problem.kind) {
    case Kind::NoPath:
        return RecordWords::tr("沒有指定成績檔的路徑。");
    case Kind::NotAFile:
        return RecordWords::tr("成績檔 %1 是一個%2，不是一般檔案，不能寫入成績。")
            .arg(path, SystemWords::fileKind(problem.fileKind));
    case Kind::NoFolder:
        // ENOENT adds nothing to the plain statement that the folder does not exist; another errno
        // tells why the lookup failed and is quoted.
        if (problem.error != 0 && problem.error != ENOENT)
            return RecordWords::tr("找不到成績檔 %1 所在的資料夾 %2：%3").arg(path, problem.folder, reason);
        return RecordWords::tr("成績檔 %1 所在的資料夾 %2 不存在。").arg(path, problem.folder);
    case Kind::DanglingLink:
        return RecordWords::tr("成績檔 %1 是一個符號連結，指向不存在的檔案 %2；不經過它建立檔案。"
                               "請指定真正的檔案，或先建立它指向的檔案。")
            .arg(path, problem.linkTarget);
    case Kind::FolderNotAFolder:
        return RecordWords::tr("成績檔 %1 所在的 %2 不是資料夾。").arg(path, problem.folder);
    case Kind::Unopenable:
        return RecordWords::tr("無法開啟成績檔 %1 來讀寫：%2").arg(path, reason);
    case Kind::Unstatable:
        return RecordWords::tr("無法查看成績檔 %1：%2").arg(path, reason);
    case Kind::ForeignFile:
        // chopped() returns a copy of the header without its last two bytes; it needs a header of
        // at least that length.
        return RecordWords::tr("成績檔 %1 的第一行不是本程式的標題列（%2），可能是別的檔案；"
                               "為免寫壞它，不寫入成績。請指定新的檔名或本程式的成績檔。")
            .arg(path, QString::fromUtf8(records::csvHeader().chopped(2)));
    case Kind::EarlierVersion:
        return RecordWords::tr("成績檔 %1 是本程式較早的版本寫的，欄位和現在的不同；為免把兩種紀錄混在一起，"
                               "不寫入成績，也不改動它。請指定新的成績檔檔名。")
            .arg(path);
    case Kind::ForeignSwappedIn:
        return RecordWords::tr("成績檔 %1 在程式啟動後被換成了另一個檔案，它的第一行不是本程式的標題列（%2）；"
                               "為免寫壞它，不寫入成績，也不改動它。請把原來的成績檔放回去。")
            .arg(path, QString::fromUtf8(records::csvHeader().chopped(2)));
    case Kind::LockNotPermitted:
    case Kind::LockUnmade:
        if (problem.error == 0)
            return RecordWords::tr("無法在資料夾 %1 建立鎖定檔 %2，不能安全地寫入成績檔 %3。")
                .arg(problem.folder, problem.lockFile, path);
        return RecordWords::tr("無法在資料夾 %1 建立鎖定檔 %2，不能安全地寫入成績檔 %3：%4")
            .arg(problem.folder, problem.lockFile, path, reason);
    // The time waited is in milliseconds and is divided as a double, so 2500 ms is shown as 2.5
    // seconds and not cut to 2.
    case Kind::LockHeld:
        return RecordWords::tr("成績檔 %1 被另一個程式鎖住（鎖定檔 %2：電腦 %3 上的 %4，pid %5），"
                               "等了 %6 秒仍未放開。")
            .arg(path, problem.lockFile, problem.holder.host, problem.holder.program)
            .arg(problem.holder.pid)
            .arg(double(problem.waited.count()) / 1000.0);
    case Kind::WriteFailed:
        return RecordWords::tr("寫入成績檔 %1 失敗：%2").arg(path, reason);
    case Kind::SyncFailed:
        return RecordWords::tr("成績檔 %1 無法確實寫進磁碟：%2").arg(path, reason);
    case Kind::EndUnreadable:
        return RecordWords::tr("讀不了成績檔 %1 的結尾：%2").arg(path, reason);
    case Kind::RemovedSinceCheck:
        return RecordWords::tr("成績檔 %1 在程式啟動後被刪除了，已重新建立並寫入這次的成績；"
                               "之前寫進去的成績不在新檔裡，請找回舊檔。")
            .arg(path);
    case Kind::ReplacedSinceCheck:
        return RecordWords::tr("成績檔 %1 在程式啟動後被換成了另一個檔案，這次的成績寫進了新的檔案；"
                               "之前寫進去的成績不在這個檔裡，請找回舊檔。")
            .arg(path);
    // Kinds of the other families would end up here. A default keeps the usual switch warning
    // quiet, so a kind newly counted among the results file's needs its case added by hand.
    default:
        break;
    }
    return QString();
}

// Why a sitting's server refused a result, by the reason it names
// (docs/sitting.md); one it names otherwise, as it is.
QString resultRefusal(const QString& reason)
{
    // The comparisons are exact, capitals included, so these words must match the reason in the
    // problem's detail to the letter.
    if (reason == u"no-exam")
        return RecordWords::tr("伺服器沒有開始過這場考試（no-exam）。");
    if (reason == u"second")
        return RecordWords::tr("這場考試已經有另一筆成績了（second）。");
    if (reason == u"status")
        return RecordWords::tr("成績的狀態不是完成、中止或中斷（status）。");
    if (reason == u"early")
        return RecordWords::tr("成績在考試時間結束之前就送到了（early）。");
    if (reason == u"late")
        return RecordWords::tr("成績在場次的時間過後才送到（late）。");
    // The 150 is part of the sentence and not taken from a constant, so it has to be changed along
    // with the size of the board.
    if (reason == u"board")
        return RecordWords::tr("作答不是 150 格（board）。");
    if (reason == u"score")
        return RecordWords::tr("成績和伺服器依作答重新計算的不符（score）。");
    // A reason with no words here is shown as the server gave it, so a new one still reaches the
    // reader.
    return reason;
}

// A PostgreSQL server's, or its URI's.
QString serverProblem(const records::RecordProblem& problem, const QString& path)
{
    using Kind = records::RecordProblem::Kind;
    switch (problem.kind) {
    case Kind::NoServerPlugin:
        return RecordWords::tr("無法使用成績資料庫 %1：%2").arg(path, PluginWords::problem(problem.plugin));
    case Kind::BadUri:
        return RecordWords::tr("成績資料庫的網址 %1 無法解讀：%2").arg(path, problem.detail);
    case Kind::PasswordInUri:
        return RecordWords::tr("成績資料庫的網址 %1 含有密碼；密碼不可寫在命令列上，請放在 ~/.pgpass、"
                               "網址的 passfile= 所指的檔案或 PGPASSFILE 所指的檔案（權限 0600）。")
            .arg(path);
    case Kind::UnknownHost:
        return RecordWords::tr("找不到成績資料庫伺服器 %1：主機名稱無法解析。").arg(problem.server);
    case Kind::Unreachable:
        // waited is above zero when the time ran out; otherwise detail names the failure and the
        // sentence has no seconds.
        if (problem.waited.count() > 0)
            return RecordWords::tr("連不上成績資料庫伺服器 %1：等了 %2 秒仍沒有回應。")
                .arg(problem.server)
                .arg(double(problem.waited.count()) / 1000.0);
        return RecordWords::tr("連不上成績資料庫伺服器 %1：%2").arg(problem.server, problem.detail);
    case Kind::NoPassword:
        return RecordWords::tr(
                   "成績資料庫伺服器 %1 要求使用者 %2 的密碼，但 ~/.pgpass、passfile= 或 PGPASSFILE 中都沒有。")
            .arg(problem.server, problem.user);
    case Kind::WrongPassword:
        return RecordWords::tr("成績資料庫伺服器 %1 不接受使用者 %2 的密碼。").arg(problem.server, problem.user);
    case Kind::ServerRefused:
        return RecordWords::tr("成績資料庫伺服器 %1 拒絕登入：%2").arg(problem.server, problem.detail);
    case Kind::NoTable:
        return RecordWords::tr("成績資料庫 %1 裡沒有 exam_results 資料表（請管理者執行 setup.sql）。")
            .arg(problem.server);
    case Kind::MissingColumn:
        return RecordWords::tr("成績資料庫 %1 的 exam_results 資料表欄位不符：%2").arg(problem.server, problem.detail);
    case Kind::NotWriter:
        // detail lists the columns without the INSERT right; when it is empty, the right is
        // lacking for the table as a whole. In both sentences %1 stands twice, and arg() replaces
        // both, so a user named exam1 also ends the GRANT command to run.
        if (problem.detail.isEmpty())
            return RecordWords::tr("使用者 %1 不能把紀錄寫進成績資料庫 %2 的 exam_results 資料表（沒有 INSERT 權限）；"
                                   "請管理者把 kestrand_writer 角色授予它：GRANT kestrand_writer TO %1;")
                .arg(problem.user, problem.server);
        return RecordWords::tr(
                   "使用者 %1 不能把紀錄寫進成績資料庫 %2 的 exam_results 資料表（沒有 INSERT 權限的欄位：%3）；"
                   "請管理者把 kestrand_writer 角色授予它：GRANT kestrand_writer TO %1;")
            .arg(problem.user, problem.server, problem.detail);
    case Kind::Unprotected:
        return RecordWords::tr("成績資料庫 %1 的 exam_results 資料表沒有保護：使用者 %2 還能修改或刪除紀錄"
                               "（UPDATE、DELETE 或 TRUNCATE）；請管理者讓它只屬於 kestrand_writer 角色。")
            .arg(problem.server, problem.user);
    case Kind::InsertFailed:
        return RecordWords::tr("成績資料庫 %1 沒有收下紀錄：%2").arg(problem.server, problem.detail);
    // The server's reason is a short word here, turned into a sentence by resultRefusal(); the
    // server is named by path, not by the server field used in the cases around it.
    case Kind::ResultRefused:
        return RecordWords::tr("場次的伺服器 %1 拒絕了這筆成績：%2").arg(path, resultRefusal(problem.detail));
    case Kind::NoAnswer:
        return RecordWords::tr("成績資料庫伺服器 %1 等了 %2 秒仍沒有回應（伺服器停住了、資料表被鎖住，或網路不通）。")
            .arg(problem.server)
            .arg(double(problem.waited.count()) / 1000.0);
    case Kind::NotReader:
        return RecordWords::tr(
                   "使用者 %1 不能讀取成績資料庫 %2 的紀錄（%3）；讀取成績要用 kestrand_reader 角色的登入。")
            .arg(problem.user, problem.server, problem.detail);
    case Kind::SelectFailed:
        return RecordWords::tr("無法從成績資料庫 %1 讀取紀錄：%2").arg(problem.server, problem.detail);
    default:
        break;
    }
    return QString();
}

// A results file's, read back.
QString sourceProblem(const records::RecordProblem& problem, const QString& path)
{
    using Kind = records::RecordProblem::Kind;
    switch (problem.kind) {
    // Reading failed, so the system's words are quoted directly; SystemWords::writingReason() is
    // for writing.
    case Kind::SourceUnreadable:
        return RecordWords::tr("無法讀取成績檔 %1：%2").arg(path, qt_error_string(problem.error));
    case Kind::SourceNotAFile:
        return RecordWords::tr("成績檔 %1 是一個%2，不是一般檔案，無法讀取成績。")
            .arg(path, SystemWords::fileKind(problem.fileKind));
    case Kind::SourceForeign:
        return RecordWords::tr("成績檔 %1 的第一行不是本程式的標題列（%2），不是本程式的成績檔。")
            .arg(path, QString::fromUtf8(records::csvHeader().chopped(2)));
    case Kind::SourceEarlier:
        return RecordWords::tr("成績檔 %1 是本程式較早的版本寫的，欄位和現在的不同，無法讀取。").arg(path);
    default:
        break;
    }
    return QString();
}

// Either sink's, as a record is delivered.
QString deliveryProblem(const records::RecordProblem& problem, const QString& path)
{
    using Kind = records::RecordProblem::Kind;
    switch (problem.kind) {
    case Kind::KeptUnreadable:
        return RecordWords::tr("暫存區裡有一筆要送到 %1 的成績不是本程式寫的完整一列，沒有送出；它仍留在暫存區。")
            .arg(path);
    case Kind::GivenUp:
        return RecordWords::tr("程式正在結束，不再等待 %1。").arg(path);
    case Kind::OtherResults:
        // detail says where this run sends its results. Empty means nowhere; the same place as
        // path, once both are without a password, means a sitting's seat; anything else is another
        // destination. The empty case has to come first, as the last sentence names detail.
        if (problem.detail.isEmpty())
            return RecordWords::tr("這次啟動不寫成績，所以沒有送出；用 --results %1 啟動時才會送出。").arg(path);
        // A sitting's seat on the server they are meant for sends its sitting's results alone.
        if (records::withoutPassword(problem.detail) == path)
            return RecordWords::tr(
                       "這次啟動是場次的座位，只送出場次的成績；用 --results %1、不加 --sitting 啟動時才會送出。")
                .arg(path);
        return RecordWords::tr("這次啟動的成績寫到 %1，不是它們要去的地方；用 --results %2 啟動時才會送出。")
            .arg(records::withoutPassword(problem.detail), path);
    default:
        break;
    }
    return QString();
}

}  // namespace

// Chooses the helper by family, and the helper chooses the sentence by kind. The two must agree: a
// kind whose family leads to a helper without a case for it comes back as an empty string.
QString RecordWords::problem(const records::RecordProblem& problem)
{
    using Family = records::RecordProblem::Family;
    // The helpers get the path in this form as an argument and show it in place of problem.path,
    // which may be a URI with a password.
    const QString path = records::withoutPassword(problem.path);
    switch (problem.family()) {
    case Family::ResultsFile:
        return resultsFileProblem(problem, path);
    case Family::Server:
        return serverProblem(problem, path);
    case Family::Source:
        return sourceProblem(problem, path);
    case Family::Delivery:
        return deliveryProblem(problem, path);
    }
    return QString();
}

QString RecordWords::serverDownAtStart(const records::RecordProblem& problem)
{
    // The class name is needed because the parameter hides the method problem().
    return tr("%1 考試照常進行；成績先留在本機的暫存區 %2，等伺服器回應後再補送。")
        .arg(RecordWords::problem(problem), records::RecordSpool::stateFolder());
}

QString RecordWords::recordsCanGo(const QString& where) { return tr("紀錄可以寫到 %1。").arg(where); }

QString RecordWords::serverLacksSittings(const QString& where)
{
    return tr("伺服器 %1 是在有場次之前設定的，還不能舉辦場次：請管理員執行一次 "
              "docs/postgresql/upgrade-sittings.sql（原有的紀錄都會保留）。")
        .arg(where);
}

QString RecordWords::recordNotWritten(const QString& where)
{
    return tr("這次考試的成績沒有記錄下來：沒有寫進成績檔 %1。").arg(where);
}

QString RecordWords::recordRefused(const QString& where)
{
    return tr("場次的伺服器 %1 不收這筆成績，它不會再送出。").arg(records::withoutPassword(where));
}

// The checks go from worst to mildest: not stored at all, refused for good, waiting for another
// try. keptIn must be tested first, as the later sentences print it.
QString RecordWords::recordKept(const records::RecordFailure& failure)
{
    if (failure.keptIn.isEmpty())
        return tr("這筆成績也無法暫存到 %1（%2），只留在這個畫面上：請現在把它抄下來。")
            .arg(failure.spoolFolder, SystemWords::writingReason(failure.keepError));
    // For a final refusal, setAside tells whether the record left the spool; if it did not, it is
    // still queued and goes out once more, and keepError holds the reason the move failed.
    if (failure.problem.isFinal()) {
        if (failure.setAside)
            return tr("這是最終的拒絕，不會再送：這筆成績已整筆移到 %1 保存，請交給監考人員。").arg(failure.keptIn);
        return tr("這是最終的拒絕，但這筆成績無法移出暫存區（%1），仍在 %2，會再送一次。")
            .arg(SystemWords::writingReason(failure.keepError), failure.keptIn);
    }
    // The interval of 30 seconds is spelled out here and twice in recordsWaiting(), so the three
    // texts change together.
    return tr("成績已暫存在 %1；程式每 30 秒、以及下次啟動時，都會再試著把它寫進成績檔 %2。")
        .arg(failure.keptIn, failure.where);
}

// A sitting's results and ordinary ones are worded separately, since a sitting's need --sitting in
// the command that sends them.
QString RecordWords::recordsWaiting(const records::WaitingRecords& waiting)
{
    const QString where = records::withoutPassword(waiting.where);
    const QString since = waiting.since.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    if (!waiting.sitting.isEmpty()) {
        // A sitting's results go only to its server's check of them.
        const QString said = tr("本機的暫存區 %2 有 %n 筆場次 %3 的成績還沒有送到伺服器 %4，最早的一筆暫存於 %5：",
                                nullptr, waiting.count)
                                 .arg(waiting.spoolFolder, waiting.sitting, where, since);
        // The general words for OtherResults tell the reader to start with --results, and in one
        // case without --sitting, which would not send these; so they are replaced by a command
        // that names the sitting.
        if (waiting.problem.kind == records::RecordProblem::Kind::OtherResults)
            return said
                   + tr("它們只經場次的檢查送出，用 --results %1 --sitting %2 啟動時才會送出。")
                         .arg(where, waiting.sitting);
        return said + problem(waiting.problem) + tr(" 程式每 30 秒、以及下次啟動時，都會再試。");
    }
    // The markers begin at %2, and arg() fills by rising number: %2 is the folder, %3 the
    // destination, %4 the time and %5 the reason. %n was already replaced by the count in tr().
    const QString said =
        tr("本機的暫存區 %2 有 %n 筆成績還沒有寫進 %3，最早的一筆暫存於 %4：%5", nullptr, waiting.count)
            .arg(waiting.spoolFolder, where, since, problem(waiting.problem));
    // Only what this run writes to is tried again.
    if (waiting.problem.kind == records::RecordProblem::Kind::OtherResults)
        return said;
    return said + tr(" 程式每 30 秒、以及下次啟動時，都會再試。");
}

QString RecordWords::unreadableRows(const QString& source, int rows, const std::optional<records::RowFault>& first)
{
    const QString words = tr("成績來源 %1 有 %n 列不是本程式寫的完整紀錄，沒有讀入。", nullptr, rows).arg(source);
    // The first fault is added straight after the count, without a separator, because that
    // sentence ends with its own full stop.
    return first ? words + firstUnreadableRow(*first) : words;
}

// Builds the cause first and then sets it after the row's place. A kind outside the cases leaves
// the cause empty.
QString RecordWords::firstUnreadableRow(const records::RowFault& fault)
{
    using Kind = records::RowFault::Kind;
    QString why;
    switch (fault.kind) {
    case Kind::Cut:
        why = tr("它到檔尾就中斷了，沒有寫完。");
        break;
    case Kind::StrayQuote:
        why = tr("沒有加引號的欄位裡有引號或換行符號。");
        break;
    case Kind::AfterQuote:
        why = tr("加引號的欄位在結尾的引號之後還有別的字。");
        break;
    case Kind::FieldCount:
        why = tr("它有 %1 欄，應有 %2 欄。").arg(fault.fields).arg(records::recordColumnCount);
        break;
    case Kind::FieldUnread:
        why = tr("它的「%1」欄不是本程式寫的樣子。").arg(records::columnTitle(fault.column));
        break;
    }
    // A server's rows have no line.
    if (fault.line <= 0)
        return tr("第一列：%1").arg(why);
    // The line number goes in before the cause, so a % sign in a column's title cannot be taken
    // for a marker.
    return tr("第一列在第 %1 行：%2").arg(fault.line).arg(why);
}

// Goes through the three lists side by side, one entry per source, and gives a line just for
// sources with unreadable rows: counts of 0, 2 and 0 give one line, for the second.
QStringList RecordWords::unreadableRows(const QStringList& sources, const QList<int>& rows,
                                        const QList<std::optional<records::RowFault>>& firsts)
{
    QStringList lines;
    // The shorter of the first two lists ends the loop. firsts may be shorter still, since value()
    // then returns an empty optional and the line goes without a cause.
    for (qsizetype k = 0; k < sources.size() && k < rows.size(); ++k) {
        if (rows[k] > 0)
            lines.append(unreadableRows(sources[k], rows[k], firsts.value(k)));
    }
    return lines;
}

QString RecordWords::progressNotKept(const QString& spoolFolder, int error)
{
    return tr("無法把進行中的考試暫存到 %1（%2）：程式若被強制結束，這場考試不會留下紀錄。")
        .arg(spoolFolder, SystemWords::writingReason(error));
}

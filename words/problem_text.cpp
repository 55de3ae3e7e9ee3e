// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "words/problem_text.h"

#include "exam/board.h"
#include "exam/integrity.h"
#include "exam/passage_problem.h"
#include "exam/passage_reader.h"
#include "records/exam_record.h"
#include "records/name_problem.h"
#include "records/postgresql_connection.h"
#include "records/record_failure.h"
#include "records/record_notes.h"
#include "records/record_problem.h"
#include "records/record_spool.h"

#include <QStringList>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <numeric>

namespace {

// Why a passage could not be opened: the common reason in words, any other
// in the system's own.
QString openingReason(int error)
{
    // Either errno means that access was denied, so both get the same words. A free function has
    // no tr() of its own; borrowing the class's puts the text in the ProblemText translation
    // context.
    if (error == EACCES || error == EPERM)
        return ProblemText::tr("沒有讀取它的權限");
    // strerror() answers in the encoding of the locale and in a buffer that a later call may
    // overwrite; fromLocal8Bit() decodes it and copies it at once.
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why a record could not be written, from the errno of the call that
// failed: the common reasons in words an invigilator acts on, with the
// system's own words beside them.
QString writingReason(int error)
{
    const QString system = qt_error_string(error);
    switch (error) {
    case ENOSPC:
        return ProblemText::tr("磁碟已滿（%1）").arg(system);
    // A user can run out of quota while the disk still has room, so this is told apart from a full
    // disk.
    case EDQUOT:
        return ProblemText::tr("已用完磁碟配額（%1）").arg(system);
    case EROFS:
        return ProblemText::tr("所在的檔案系統是唯讀的（%1）").arg(system);
    case EACCES:
    case EPERM:
        return ProblemText::tr("沒有寫入權限（%1）").arg(system);
    case ENOENT:
        return ProblemText::tr("所在的資料夾已不存在（%1）").arg(system);
    // One sentence covers the ways a shared folder drops out: ESTALE, for example, means a file
    // handle the server no longer knows, and ETIMEDOUT a call that got no answer in time.
    case ENOTCONN:
    case ESTALE:
    case EIO:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ETIMEDOUT:
        return ProblemText::tr("共用資料夾已斷線或無法存取（%1）").arg(system);
    default:
        return system;
    }
}

// A duration in seconds, to a tenth; one too short for that still shows that
// there was one.
QString seconds(std::chrono::milliseconds duration)
{
    // With one decimal, 49 ms would be rounded to 0.0 while 50 ms gives 0.1, so 50 ms is where the
    // number starts to say something. A duration of zero also gets these words.
    if (duration < std::chrono::milliseconds(50))
        return ProblemText::tr("不到 0.1 秒");
    return ProblemText::tr("%1 秒").arg(QString::number(double(duration.count()) / 1000.0, 'f', 1));
}

// Where a refused character stands and what it is: its column in the first
// line, its bytes in hex as a hex editor shows them and, when it decoded to
// one, its code point.
QString where(const exam::PassageProblem& problem, bool withCodePoint)
{
    const QString bytes = QString::fromLatin1(problem.bytes.toHex(' ').toUpper());
    if (!withCodePoint)
        return ProblemText::tr("第 1 行第 %1 個字（位元組 %2）").arg(problem.column).arg(bytes);
    // The width of 4 is a minimum, so shorter values get leading zeros: 0x1B is shown as U+001B.
    const QString codePoint = QStringLiteral("U+%1").arg(uint(problem.character), 4, 16, QLatin1Char('0')).toUpper();
    return ProblemText::tr("第 1 行第 %1 個字（位元組 %2，%3）").arg(problem.column).arg(bytes, codePoint);
}

}  // namespace

// Picks the sentence by kind and returns from within the switch. There is no default label, so a
// compiler can warn of a kind added without words; until it has some, such a kind gets the empty
// string at the end.
QString ProblemText::passage(const exam::PassageProblem& problem)
{
    using Kind = exam::PassageProblem::Kind;
    const QString& path = problem.path;
    switch (problem.kind) {
    case Kind::Missing:
        return tr("找不到題目檔 %1。").arg(path);
    case Kind::Unopenable:
        // The errno here is from opening the file, so it goes to openingReason(), whose words are
        // about permission to read; writingReason() would speak of writing.
        return tr("無法開啟題目檔 %1：%2。").arg(path, openingReason(problem.error));
    case Kind::NotAFile:
        if (problem.fileKind == sys::FileKind::Folder)
            return tr("題目檔 %1 是一個資料夾，不是檔案，讀不到題目。").arg(path);
        return tr("題目檔 %1 不是一般檔案（是%2），讀不到題目。").arg(path, fileKind(problem.fileKind));
    case Kind::Unreadable:
        return tr("讀取題目檔 %1 時發生錯誤：%2。").arg(path, qt_error_string(problem.error));
    case Kind::Empty:
        return tr("題目檔 %1 是空的，讀不到題目。").arg(path);
    case Kind::NoConverter:
        return tr("無法載入 Big5 轉換表 windows-950-2000（%1），讀不了題目檔 %2。").arg(problem.errorName, path);
    case Kind::Unconvertible:
        return tr("無法把題目檔 %1 從 Big5 轉換過來（%2）。").arg(path, problem.errorName);
    case Kind::TooShort:
        // The two literals are joined by the compiler into one text for tr(), and the minimum
        // comes from exam::cellCount, so the sentence follows a change of that constant.
        return tr("題目檔 %1 的題目只有 %2 個字，至少需要 %3 個字。"
                  "題目是檔案的第一行，到第一個半形逗號「,」為止。")
            .arg(path)
            .arg(problem.length)
            .arg(exam::cellCount);
    case Kind::NoFieldEnd:
        return tr("題目檔 %1 的前 %2 MB 沒有換行，不像是題目檔；題目是檔案的第一行，到第一個半形逗號「,」為止。")
            .arg(path)
            .arg(exam::PassageReader::fieldLimit / (1024 * 1024));
    case Kind::LooksLikeUtf8:
        return tr("題目檔 %1 看來是 UTF-8 編碼，不是 Big5；請用 iconv -f UTF-8 -t CP950 轉換它。").arg(path);
    case Kind::Undecodable:
        // No code point is asked for, since bytes that could not be decoded have none.
        return tr("題目檔 %1 %2不是 Big5（字碼頁 950）的字，無法出題。").arg(path, where(problem, false));
    case Kind::PrivateUse:
        return tr("題目檔 %1 %2是造字區的字（香港增補字符集或使用者自造的字），無法顯示，也打不出來。")
            .arg(path, where(problem, true));
    case Kind::ControlCharacter:
        return tr("題目檔 %1 %2是控制字元，不能當題目。").arg(path, where(problem, true));
    case Kind::Undrawable:
        return tr("題目檔 %1 %2「%3」沒有任何已安裝的字型能顯示，題目會是空白的方框。")
            .arg(path, where(problem, true), QString(QChar(problem.character)));
    }
    return QString();
}

QString ProblemText::serverDownAtStart(const records::RecordProblem& problem)
{
    // record() supplies the reason as a whole sentence, which opens this one; as it goes into the
    // same arg() call as the folder, a % marker in a path it quotes is left alone.
    return tr("%1 考試照常進行；成績先留在本機的暫存區 %2，等伺服器回應後再補送。")
        .arg(record(problem), records::RecordSpool::stateFolder());
}

// Results files, PostgreSQL servers and files read back share this switch. Which fields of the
// problem count depends on the kind: a file's sentences take path and often reason, most of a
// server's take server, often with user, detail or waited.
QString ProblemText::record(const records::RecordProblem& problem)
{
    using Kind = records::RecordProblem::Kind;
    // The path may be a server's URI with a password in it, so the sentences below use this copy
    // and not problem.path.
    const QString path = records::PostgresqlConnection::withoutPassword(problem.path);
    const QString reason = writingReason(problem.error);
    switch (problem.kind) {
    case Kind::NoPath:
        return tr("沒有指定成績檔的路徑。");
    case Kind::NotAFile:
        return tr("成績檔 %1 是一個%2，不是一般檔案，不能寫入成績。").arg(path, fileKind(problem.fileKind));
    case Kind::NoFolder:
        // No error, or ENOENT, says plainly that the folder does not exist. Another errno, such as
        // EACCES, means the lookup itself failed, so its reason is given.
        if (problem.error != 0 && problem.error != ENOENT)
            return tr("找不到成績檔 %1 所在的資料夾 %2：%3").arg(path, problem.folder, reason);
        return tr("成績檔 %1 所在的資料夾 %2 不存在。").arg(path, problem.folder);
    case Kind::DanglingLink:
        return tr("成績檔 %1 是一個符號連結，指向不存在的檔案 %2；不經過它建立檔案。"
                  "請指定真正的檔案，或先建立它指向的檔案。")
            .arg(path, problem.linkTarget);
    case Kind::FolderNotAFolder:
        return tr("成績檔 %1 所在的 %2 不是資料夾。").arg(path, problem.folder);
    case Kind::Unopenable:
        return tr("無法開啟成績檔 %1 來讀寫：%2").arg(path, reason);
    case Kind::Unstatable:
        return tr("無法查看成績檔 %1：%2").arg(path, reason);
    case Kind::ForeignFile:
        return tr("成績檔 %1 的第一行不是本程式的標題列（%2），可能是別的檔案；"
                  "為免寫壞它，不寫入成績。請指定新的檔名或本程式的成績檔。")
            .arg(path, QString::fromUtf8(records::csvHeader().chopped(2)));
    case Kind::EarlierVersion:
        return tr("成績檔 %1 是本程式較早的版本寫的，欄位和現在的不同；為免把兩種紀錄混在一起，"
                  "不寫入成績，也不改動它。請指定新的成績檔檔名。")
            .arg(path);
    // Unlike ForeignFile, this was found after the start, when the right file had been in place,
    // so the advice is to put it back and not to pick another name.
    case Kind::ForeignSwappedIn:
        return tr("成績檔 %1 在程式啟動後被換成了另一個檔案，它的第一行不是本程式的標題列（%2）；"
                  "為免寫壞它，不寫入成績，也不改動它。請把原來的成績檔放回去。")
            .arg(path, QString::fromUtf8(records::csvHeader().chopped(2)));
    case Kind::LockNotPermitted:
    case Kind::LockUnmade:
        // An error of 0 leaves no reason to quote, so the sentence ends without the colon and the
        // system's words.
        if (problem.error == 0)
            return tr("無法在資料夾 %1 建立鎖定檔 %2，不能安全地寫入成績檔 %3。")
                .arg(problem.folder, problem.lockFile, path);
        return tr("無法在資料夾 %1 建立鎖定檔 %2，不能安全地寫入成績檔 %3：%4")
            .arg(problem.folder, problem.lockFile, path, reason);
    case Kind::LockHeld:
        // The four strings fill %1 to %4 in one call, then the pid and the seconds take the two
        // markers left. A wait of 2500 ms is shown as 2.5, one of 10000 ms as 10.
        return tr("成績檔 %1 被另一個程式鎖住（鎖定檔 %2：電腦 %3 上的 %4，pid %5），"
                  "等了 %6 秒仍未放開。")
            .arg(path, problem.lockFile, problem.holder.host, problem.holder.program)
            .arg(problem.holder.pid)
            .arg(double(problem.waited.count()) / 1000.0);
    case Kind::WriteFailed:
        return tr("寫入成績檔 %1 失敗：%2").arg(path, reason);
    case Kind::SyncFailed:
        return tr("成績檔 %1 無法確實寫進磁碟：%2").arg(path, reason);
    case Kind::EndUnreadable:
        return tr("讀不了成績檔 %1 的結尾：%2").arg(path, reason);
    // In this case and the next the record was written; the warning is that the earlier results
    // are not in the file it went to.
    case Kind::RemovedSinceCheck:
        return tr("成績檔 %1 在程式啟動後被刪除了，已重新建立並寫入這次的成績；"
                  "之前寫進去的成績不在新檔裡，請找回舊檔。")
            .arg(path);
    case Kind::ReplacedSinceCheck:
        return tr("成績檔 %1 在程式啟動後被換成了另一個檔案，這次的成績寫進了新的檔案；"
                  "之前寫進去的成績不在這個檔裡，請找回舊檔。")
            .arg(path);
    case Kind::BadUri:
        return tr("成績資料庫的網址 %1 無法解讀：%2").arg(path, problem.detail);
    case Kind::PasswordInUri:
        return tr("成績資料庫的網址 %1 含有密碼；密碼不可寫在命令列上，請放在 ~/.pgpass、"
                  "網址的 passfile= 所指的檔案或 PGPASSFILE 所指的檔案（權限 0600）。")
            .arg(path);
    case Kind::UnknownHost:
        return tr("找不到成績資料庫伺服器 %1：主機名稱無法解析。").arg(problem.server);
    case Kind::Unreachable:
        // A wait above zero means time ran out with no answer, and the seconds are told; otherwise
        // detail says why the connection failed.
        if (problem.waited.count() > 0)
            return tr("連不上成績資料庫伺服器 %1：等了 %2 秒仍沒有回應。")
                .arg(problem.server)
                .arg(double(problem.waited.count()) / 1000.0);
        return tr("連不上成績資料庫伺服器 %1：%2").arg(problem.server, problem.detail);
    case Kind::NoPassword:
        return tr("成績資料庫伺服器 %1 要求使用者 %2 的密碼，但 ~/.pgpass、passfile= 或 PGPASSFILE 中都沒有。")
            .arg(problem.server, problem.user);
    case Kind::WrongPassword:
        return tr("成績資料庫伺服器 %1 不接受使用者 %2 的密碼。").arg(problem.server, problem.user);
    case Kind::ServerRefused:
        return tr("成績資料庫伺服器 %1 拒絕登入：%2").arg(problem.server, problem.detail);
    case Kind::NoTable:
        return tr("成績資料庫 %1 裡沒有 exam_results 資料表（請管理者執行 setup.sql）。").arg(problem.server);
    case Kind::MissingColumn:
        return tr("成績資料庫 %1 的 exam_results 資料表欄位不符：%2").arg(problem.server, problem.detail);
    case Kind::Unprotected:
        return tr("成績資料庫 %1 的 exam_results 資料表沒有保護：使用者 %2 還能修改或刪除紀錄"
                  "（UPDATE、DELETE 或 TRUNCATE）；請管理者讓它只屬於 kestrand_writer 角色。")
            .arg(problem.server, problem.user);
    case Kind::KeptUnreadable:
        return tr("暫存區裡有一筆要送到 %1 的成績不是本程式寫的完整一列，沒有送出；它仍留在暫存區。").arg(path);
    case Kind::InsertFailed:
        return tr("成績資料庫 %1 沒有收下紀錄：%2").arg(problem.server, problem.detail);
    case Kind::NoAnswer:
        return tr("成績資料庫伺服器 %1 等了 %2 秒仍沒有回應（伺服器停住了、資料表被鎖住，或網路不通）。")
            .arg(problem.server)
            .arg(double(problem.waited.count()) / 1000.0);
    case Kind::SourceUnreadable:
        // writingReason() would turn EACCES into words about permission to write, so a failed read
        // quotes the system's own.
        return tr("無法讀取成績檔 %1：%2").arg(path, qt_error_string(problem.error));
    case Kind::SourceNotAFile:
        return tr("成績檔 %1 是一個%2，不是一般檔案，無法讀取成績。").arg(path, fileKind(problem.fileKind));
    case Kind::SourceForeign:
        return tr("成績檔 %1 的第一行不是本程式的標題列（%2），不是本程式的成績檔。")
            .arg(path, QString::fromUtf8(records::csvHeader().chopped(2)));
    case Kind::SourceEarlier:
        return tr("成績檔 %1 是本程式較早的版本寫的，欄位和現在的不同，無法讀取。").arg(path);
    case Kind::NotReader:
        return tr("使用者 %1 不能讀取成績資料庫 %2 的紀錄（%3）；讀取成績要用 kestrand_reader 角色的登入。")
            .arg(problem.user, problem.server, problem.detail);
    case Kind::SelectFailed:
        return tr("無法從成績資料庫 %1 讀取紀錄：%2").arg(problem.server, problem.detail);
    case Kind::GivenUp:
        return tr("程式正在結束，不再等待 %1。").arg(path);
    }
    return QString();
}

QString ProblemText::recordsCanGo(const QString& where) { return tr("紀錄可以寫到 %1。").arg(where); }

QString ProblemText::integrity(const exam::Integrity& integrity)
{
    QStringList notes;
    if (integrity.refusedPastes > 0)
        notes << tr("拒絕貼上 %1 次").arg(integrity.refusedPastes);
    if (integrity.refusedCommits > 0)
        notes << tr("拒絕過長的輸入 %1 次").arg(integrity.refusedCommits);
    if (integrity.inactive.count() > 0)
        notes << tr("視窗不在前景 %1").arg(seconds(integrity.inactive));
    if (!integrity.stalls.isEmpty()) {
        const auto held =
            std::accumulate(integrity.stalls.cbegin(), integrity.stalls.cend(), std::chrono::milliseconds(0));
        notes << tr("程式停頓 %1 次共 %2").arg(integrity.stalls.size()).arg(seconds(held));
    }
    if (integrity.suspended.count() > 0)
        notes << tr("電腦睡眠 %1").arg(seconds(integrity.suspended));
    // Each time in turn: set forward and back again is two notes, not none.
    for (const std::chrono::milliseconds jump : integrity.clockJumps) {
        // The sign chooses between set forward and set back, and the size is shown as positive:
        // -3000 ms reads as set back by 3.0 seconds.
        if (jump.count() > 0)
            notes << tr("電腦時鐘調快 %1").arg(seconds(jump));
        else
            notes << tr("電腦時鐘調慢 %1").arg(seconds(-jump));
    }
    return notes.join(tr("；"));
}

QString ProblemText::interrupted(const exam::Integrity& integrity, std::chrono::milliseconds saved)
{
    QStringList notes{tr("程式在考試中途意外結束，作答是開考 %1 時保存的").arg(seconds(saved))};
    // The parameter integrity hides the method, hence the class name in the call.
    if (const QString more = ProblemText::integrity(integrity); !more.isEmpty())
        notes << more;
    return notes.join(tr("；"));
}

QString ProblemText::progressNotKept(const QString& spoolFolder, int error)
{
    return tr("無法把進行中的考試暫存到 %1（%2）：程式若被強制結束，這場考試不會留下紀錄。")
        .arg(spoolFolder, writingReason(error));
}

records::RecordNotes ProblemText::recordNotes() { return {&ProblemText::integrity, &ProblemText::interrupted}; }

QString ProblemText::recordNotWritten(const QString& where)
{
    return tr("這次考試的成績沒有記錄下來：沒有寫進成績檔 %1。").arg(where);
}

QString ProblemText::recordKept(const records::RecordFailure& failure)
{
    // An empty keptIn marks a record that could not be stored locally either; keepError and
    // spoolFolder are then the fields that count, otherwise keptIn and where.
    if (failure.keptIn.isEmpty())
        return tr("這筆成績也無法暫存到 %1（%2），只留在這個畫面上：請現在把它抄下來。")
            .arg(failure.spoolFolder, writingReason(failure.keepError));
    // The 30 seconds are written into the sentence, so a change of the retry interval has to be
    // made here too.
    return tr("成績已暫存在 %1；程式每 30 秒、以及下次啟動時，都會再試著把它寫進成績檔 %2。")
        .arg(failure.keptIn, failure.where);
}

QString ProblemText::unreadableRows(const QString& source, int rows)
{
    // tr() puts rows in place of %n itself, picking a plural form if a translation has them, and
    // leaves %1 for arg().
    return tr("成績來源 %1 有 %n 列不是本程式寫的完整紀錄，沒有讀入。", nullptr, rows).arg(source);
}

QString ProblemText::verdict(const records::ExamRecord& record)
{
    switch (record.status) {
    case records::ExamRecord::Status::Completed:
        // passed counts for a completed exam alone; the other two states ignore it.
        return record.passed ? tr("合格") : tr("不合格");
    case records::ExamRecord::Status::Abandoned:
        return tr("中止");
    case records::ExamRecord::Status::Interrupted:
        return tr("中斷");
    }
    return QString();
}

QString ProblemText::examResult(const records::ExamRecord& record)
{
    const QString candidate = record.candidate.isEmpty() ? tr("（未填）") : record.candidate;
    // Three calls because the speed is a number between strings: %1 and %2, then %3, then %4 and
    // %5. The fixed date pattern does not change with the locale.
    return tr("考生：%1　座位：%2　速度：每分鐘 %3 字　評定：%4　時間：%5")
        .arg(candidate, record.seat)
        .arg(record.speed)
        .arg(verdict(record), record.ended.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// Returns a bare noun, since passage() and record() set it inside their own sentences.
QString ProblemText::fileKind(sys::FileKind kind)
{
    switch (kind) {
    case sys::FileKind::Regular:
        return tr("一般檔案");
    case sys::FileKind::Folder:
        return tr("資料夾");
    case sys::FileKind::Fifo:
        return tr("具名管道 FIFO");
    case sys::FileKind::CharacterDevice:
        return tr("字元裝置");
    case sys::FileKind::BlockDevice:
        return tr("區塊裝置");
    case sys::FileKind::Socket:
        return tr("socket");
    case sys::FileKind::Other:
        return tr("特殊檔案");
    }
    return QString();
}

// The header just declares the enum; its values come from records/name_problem.h, included above.
QString ProblemText::candidateName(records::NameProblem problem)
{
    switch (problem) {
    case records::NameProblem::ControlCharacter:
        return tr("姓名或編號不能有換行、定位字元或其他控制字元。");
    case records::NameProblem::DirectionControl:
        return tr("姓名或編號不能有改變文字方向的控制字元。");
    case records::NameProblem::FormatCharacter:
        return tr("姓名或編號不能有零寬度空白、連接字元等看不見的格式字元，否則看起來一樣的名字其實不同。");
    case records::NameProblem::Empty:
        return tr("請輸入姓名或編號，不能是空的。");
    case records::NameProblem::OnlyMarks:
        return tr("姓名或編號只有組合用的附加符號（例如聲調、重音符號），沒有可以附著的字，請重新輸入。");
    }
    return QString();
}

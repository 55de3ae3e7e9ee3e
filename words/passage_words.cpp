// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "words/passage_words.h"

#include "exam/board.h"
#include "exam/passage_problem.h"
#include "exam/passage_reader.h"
#include "words/system_words.h"

namespace {

// Where a refused character stands and what it is: its column in the first
// line, its bytes in hex as a hex editor shows them and, when it decoded to
// one, its code point.
QString where(const exam::PassageProblem& problem, bool withCodePoint)
{
    // toHex() gives lower-case pairs with a space between them, so the bytes A4 40 come out as a4
    // 40 and need toUpper().
    const QString bytes = QString::fromLatin1(problem.bytes.toHex(' ').toUpper());
    if (!withCodePoint)
        return PassageWords::tr("第 1 行第 %1 個字（位元組 %2）").arg(problem.column).arg(bytes);
    // Base 16, padded with zeros to at least four digits, as code points are written: 0x7F becomes
    // U+007F and 0x4E2D becomes U+4E2D.
    const QString codePoint = QStringLiteral("U+%1").arg(uint(problem.character), 4, 16, QLatin1Char('0')).toUpper();
    return PassageWords::tr("第 1 行第 %1 個字（位元組 %2，%3）").arg(problem.column).arg(bytes, codePoint);
}

}  // namespace

// Each kind has its own sentence, filled with just the fields of the problem that concern it, so
// the caller must have set those for the kind: length for TooShort, errorName for the two
// converter kinds, bytes and column for a refused character.
QString PassageWords::problem(const exam::PassageProblem& problem)
{
    using Kind = exam::PassageProblem::Kind;
    const QString& path = problem.path;
    switch (problem.kind) {
    case Kind::Missing:
        return tr("找不到題目檔 %1。").arg(path);
    case Kind::Unopenable:
        // Both strings go into one arg() call, so a %2 within the path stays as it is instead of
        // being replaced by the reason.
        return tr("無法開啟題目檔 %1：%2。").arg(path, SystemWords::readingReason(problem.error));
    case Kind::NotAFile:
        if (problem.fileKind == sys::FileKind::Folder)
            return tr("題目檔 %1 是一個資料夾，不是檔案，讀不到題目。").arg(path);
        return tr("題目檔 %1 不是一般檔案（是%2），讀不到題目。").arg(path, SystemWords::fileKind(problem.fileKind));
    case Kind::Unreadable:
        return tr("讀取題目檔 %1 時發生錯誤：%2。").arg(path, qt_error_string(problem.error));
    case Kind::Empty:
        return tr("題目檔 %1 是空的，讀不到題目。").arg(path);
    case Kind::NoConverter:
        return tr("無法載入 Big5 轉換表 windows-950-2000（%1），讀不了題目檔 %2。").arg(problem.errorName, path);
    case Kind::Unconvertible:
        return tr("無法把題目檔 %1 從 Big5 轉換過來（%2）。").arg(path, problem.errorName);
    case Kind::TooShort:
        return tr("題目檔 %1 的題目只有 %2 個字，至少需要 %3 個字。"
                  "題目是檔案的第一行，到第一個半形逗號「,」為止。")
            .arg(path)
            .arg(problem.length)
            .arg(exam::cellCount);
    case Kind::NoFieldEnd:
        // The division is in whole numbers, so a limit of 4194304 bytes is shown as 4 and a part
        // of a megabyte is dropped.
        return tr("題目檔 %1 的前 %2 MB 沒有換行，不像是題目檔；題目是檔案的第一行，到第一個半形逗號「,」為止。")
            .arg(path)
            .arg(exam::PassageReader::fieldLimit / (1024 * 1024));
    case Kind::LooksLikeUtf8:
        return tr("題目檔 %1 看來是 UTF-8 編碼，不是 Big5；請用 iconv -f UTF-8 -t CP950 轉換它。").arg(path);
    case Kind::Undecodable:
        // These bytes decoded to no character, so the code point is left out.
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

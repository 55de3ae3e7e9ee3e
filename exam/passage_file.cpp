#include "exam/passage_file.h"

#include "exam/error.h"

#include <QByteArrayView>

#include <unicode/ucnv.h>

#include <memory>

namespace exam {

namespace {

// Bytes asked of the file at a time: a short first line costs one read,
// however large the file is.
constexpr qint64 readSize = 64 * 1024;

// Where the field ends in bytes[from...]: its first line end or closing
// character, or -1 when it goes on past them. Each of these is one byte below
// 0x40, which no Big5 trail byte is, so it never sits inside a character.
qsizetype fieldEnd(QByteArrayView bytes, qsizetype from, char closing)
{
    for (qsizetype i = from; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == closing || c == '\r' || c == '\n')
            return i;
    }
    return -1;
}

struct ConverterClose {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};

// Code page 950 to UTF-16, exactly Microsoft's table (its F9D6–F9FE
// extension and the euro sign included). Every invalid sequence, a lead byte
// cut off at the end too, becomes U+FFFD and what follows it is kept.
QString decode(QByteArrayView bytes, const QString& path)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UConverter, ConverterClose> converter(ucnv_open("windows-950-2000", &status));
    if (U_FAILURE(status))
        throw Error(QStringLiteral("無法載入 Big5 轉換表 windows-950-2000（%1），讀不了題目檔 %2。")
                        .arg(QString::fromLatin1(u_errorName(status)), path));
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr, &status);

    // Each character takes one or two bytes and becomes one UTF-16 unit, and
    // each invalid sequence one U+FFFD: the text is never longer than the bytes.
    QString text(bytes.size(), Qt::Uninitialized);
    auto* const begin = reinterpret_cast<UChar*>(text.data());
    UChar* target = begin;
    const char* source = bytes.data();
    // One call over the whole field, flushed, so a lead byte cut off at its
    // end is reported rather than held back for more input.
    ucnv_toUnicode(converter.get(), &target, begin + text.size(), &source, source + bytes.size(), nullptr,
                   true, &status);
    if (U_FAILURE(status))
        throw Error(QStringLiteral("無法把題目檔 %1 從 Big5 轉換過來（%2）。")
                        .arg(path, QString::fromLatin1(u_errorName(status))));
    text.truncate(target - begin);
    return text;
}

} // namespace

PassageFile::PassageFile(const QString& programDirectory)
    : path_(programDirectory + QStringLiteral("/data.txt")), file_(path_)
{
    if (file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return;
    if (!file_.exists())
        throw Error(QStringLiteral("找不到題目檔 %1。").arg(path_));
    // The system's own reason, e.g. that data.txt is a folder.
    throw Error(QStringLiteral("無法開啟題目檔 %1：%2。").arg(path_, file_.errorString()));
}

QString PassageFile::readField()
{
    QByteArray bytes;
    char closing = ',';
    qsizetype end = -1;
    while (end < 0) {
        const qsizetype had = bytes.size();
        bytes.resize(had + readSize);
        const qint64 got = file_.read(bytes.data() + had, readSize);
        if (got < 0)
            throw Error(QStringLiteral("讀取題目檔 %1 時發生錯誤：%2。").arg(path_, file_.errorString()));
        bytes.resize(had + got);
        if (got == 0)
            break;  // the file ends inside the field
        qsizetype from = had;
        if (had == 0 && bytes.front() == '"') {
            closing = '"';
            from = 1;
        }
        end = fieldEnd(bytes, from, closing);
    }
    if (bytes.isEmpty())
        throw Error(QStringLiteral("題目檔 %1 是空的，讀不到題目。").arg(path_));

    const qsizetype begin = closing == '"' ? 1 : 0;
    if (end < 0)
        end = bytes.size();
    return decode(QByteArrayView(bytes).sliced(begin, end - begin), path_);
}

} // namespace exam

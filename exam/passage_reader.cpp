// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "exam/passage_reader.h"

#include <QByteArrayView>
#include <QFile>

#include <unicode/ucnv.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Why the file could not be opened: the common reason in words, any other in
// the system's own.
QString systemReason(int error)
{
    if (error == EACCES || error == EPERM)
        return QStringLiteral("沒有讀取它的權限");
    return QString::fromLocal8Bit(std::strerror(error));
}

QString fileKind(mode_t mode)
{
    if (S_ISFIFO(mode))
        return QStringLiteral("是具名管道 FIFO");
    if (S_ISCHR(mode))
        return QStringLiteral("是字元裝置");
    if (S_ISBLK(mode))
        return QStringLiteral("是區塊裝置");
    if (S_ISSOCK(mode))
        return QStringLiteral("是 socket");
    return QStringLiteral("檔案類型 %1").arg(mode & S_IFMT, 0, 8);
}

struct ConverterClose {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};

struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

PassageReader::PassageReader(QString path) : path_(std::move(path)) {}

std::optional<QString> PassageReader::fail(const QString& message)
{
    error_ = message;
    return std::nullopt;
}

std::optional<QString> PassageReader::read()
{
    error_.clear();

    // Opened without blocking and looked at before anything is read: opening
    // a FIFO for reading would otherwise wait for a writer for ever, and a
    // device such as /dev/zero would never end its first line.
    Descriptor descriptor{::open(QFile::encodeName(path_).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (descriptor.fd < 0) {
        const int error = errno;
        if (error == ENOENT)
            return fail(QStringLiteral("找不到題目檔 %1。").arg(path_));
        return fail(QStringLiteral("無法開啟題目檔 %1：%2。").arg(path_, systemReason(error)));
    }
    struct stat status {};
    if (::fstat(descriptor.fd, &status) != 0)
        return fail(QStringLiteral("無法開啟題目檔 %1：%2。").arg(path_, systemReason(errno)));
    if (S_ISDIR(status.st_mode))
        return fail(QStringLiteral("題目檔 %1 是一個資料夾，不是檔案，讀不到題目。").arg(path_));
    if (!S_ISREG(status.st_mode))
        return fail(QStringLiteral("題目檔 %1 不是一般檔案（%2），讀不到題目。").arg(path_, fileKind(status.st_mode)));

    // O_NONBLOCK does nothing to a regular file's reads. The descriptor
    // stays ours and is closed on the way out.
    QFile file;
    if (!file.open(descriptor.fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
        return fail(QStringLiteral("無法開啟題目檔 %1：%2。").arg(path_, file.errorString()));

    QByteArray bytes;
    char closing = ',';
    qsizetype end = -1;
    while (end < 0) {
        const qsizetype had = bytes.size();
        bytes.resize(had + readSize);
        const qint64 got = file.read(bytes.data() + had, readSize);
        if (got < 0)
            return fail(QStringLiteral("讀取題目檔 %1 時發生錯誤：%2。").arg(path_, file.errorString()));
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
        return fail(QStringLiteral("題目檔 %1 是空的，讀不到題目。").arg(path_));

    const qsizetype begin = closing == '"' ? 1 : 0;
    if (end < 0)
        end = bytes.size();
    const QByteArrayView field = QByteArrayView(bytes).sliced(begin, end - begin);

    // Code page 950 to UTF-16, exactly Microsoft's table (its F9D6–F9FE
    // extension and the euro sign included). Every invalid sequence, a lead
    // byte cut off at the end too, becomes U+FFFD and what follows is kept.
    UErrorCode code = U_ZERO_ERROR;
    const std::unique_ptr<UConverter, ConverterClose> converter(ucnv_open("windows-950-2000", &code));
    if (U_FAILURE(code))
        return fail(QStringLiteral("無法載入 Big5 轉換表 windows-950-2000（%1），讀不了題目檔 %2。")
                        .arg(QString::fromLatin1(u_errorName(code)), path_));
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr, &code);

    // Each character takes one or two bytes and becomes one UTF-16 unit, and
    // each invalid sequence one U+FFFD: the text is never longer than the bytes.
    QString text(field.size(), Qt::Uninitialized);
    auto* const first = reinterpret_cast<UChar*>(text.data());
    UChar* target = first;
    const char* source = field.data();
    // One call over the whole field, flushed, so a lead byte cut off at its
    // end is reported rather than held back for more input.
    ucnv_toUnicode(converter.get(), &target, first + text.size(), &source, source + field.size(), nullptr, true,
                   &code);
    if (U_FAILURE(code))
        return fail(QStringLiteral("無法把題目檔 %1 從 Big5 轉換過來（%2）。")
                        .arg(path_, QString::fromLatin1(u_errorName(code))));
    text.truncate(target - first);
    return text;
}

} // namespace exam

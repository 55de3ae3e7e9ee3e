// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "exam/passage_reader.h"

#include "exam/file_descriptor.h"

#include <QByteArrayView>
#include <QFile>

#include <unicode/ucnv.h>

#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>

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

}  // namespace

PassageReader::PassageReader(QString path) : path_(std::move(path)) {}

std::optional<QString> PassageReader::fail(PassageProblem problem)
{
    problem.path = path_;
    problem_ = std::move(problem);
    return std::nullopt;
}

std::optional<QString> PassageReader::read()
{
    problem_.reset();

    // Opened without blocking and looked at before anything is read: opening
    // a FIFO for reading would otherwise wait for a writer for ever, and a
    // device such as /dev/zero would never end its first line.
    const FileDescriptor descriptor(::open(QFile::encodeName(path_).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!descriptor.isOpen()) {
        const int error = errno;
        if (error == ENOENT)
            return fail({.kind = PassageProblem::Kind::Missing});
        return fail({.kind = PassageProblem::Kind::Unopenable, .error = error});
    }
    struct stat status {};
    if (::fstat(descriptor.get(), &status) != 0)
        return fail({.kind = PassageProblem::Kind::Unopenable, .error = errno});
    if (const FileKind kind = fileKind(status.st_mode); kind != FileKind::Regular)
        return fail({.kind = PassageProblem::Kind::NotAFile, .fileKind = kind});

    // O_NONBLOCK does nothing to a regular file's reads.
    QByteArray bytes;
    char closing = ',';
    qsizetype end = -1;
    while (end < 0) {
        const qsizetype had = bytes.size();
        const std::optional<QByteArray> got = descriptor.readAt(had, readSize);
        if (!got)
            return fail({.kind = PassageProblem::Kind::Unreadable, .error = errno});
        if (got->isEmpty())
            break;  // the file ends inside the field
        bytes += *got;
        qsizetype from = had;
        if (had == 0 && bytes.front() == '"') {
            closing = '"';
            from = 1;
        }
        end = fieldEnd(bytes, from, closing);
    }
    if (bytes.isEmpty())
        return fail({.kind = PassageProblem::Kind::Empty});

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
        return fail({.kind = PassageProblem::Kind::NoConverter, .errorName = QString::fromLatin1(u_errorName(code))});
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr, &code);

    // Each character takes one or two bytes and becomes one UTF-16 unit, and
    // each invalid sequence one U+FFFD: the text is never longer than the bytes.
    QString text(field.size(), Qt::Uninitialized);
    auto* const first = reinterpret_cast<UChar*>(text.data());
    UChar* target = first;
    const char* source = field.data();
    // One call over the whole field, flushed, so a lead byte cut off at its
    // end is reported rather than held back for more input.
    ucnv_toUnicode(converter.get(), &target, first + text.size(), &source, source + field.size(), nullptr, true, &code);
    if (U_FAILURE(code))
        return fail({.kind = PassageProblem::Kind::Unconvertible, .errorName = QString::fromLatin1(u_errorName(code))});
    text.truncate(target - first);
    return text;
}

}  // namespace exam

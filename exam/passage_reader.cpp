// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "exam/passage_reader.h"

#include "exam/board.h"
#include "system/file_descriptor.h"

#include <QByteArrayView>
#include <QFile>

#include <unicode/ucnv.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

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
using Converter = std::unique_ptr<UConverter, ConverterClose>;

// Code page 950 to UTF-16, exactly Microsoft's table (its F9D6–F9FE
// extension and the euro sign included). Every invalid sequence, a lead
// byte cut off at the end too, becomes U+FFFD and what follows is kept.
Converter openConverter(UErrorCode& code)
{
    Converter converter(ucnv_open("windows-950-2000", &code));
    if (U_SUCCESS(code))
        ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr, &code);
    return converter;
}

// Whether the field holds non-ASCII bytes that make valid UTF-8: Big5 text
// of any length hardly ever does, as its lead bytes are followed by trail
// bytes from 0x40 up, most of which UTF-8 refuses there.
bool looksLikeUtf8(QByteArrayView field)
{
    const bool ascii = std::all_of(field.begin(), field.end(), [](char c) { return uchar(c) < 0x80; });
    return !ascii && field.isValidUtf8();
}

// The bytes of the field that became its unit'th character: the text is
// decoded once more, as far as that character, with the offsets that ICU
// reports, which only a refusal pays for.
QByteArray bytesOf(QByteArrayView field, qsizetype unit)
{
    UErrorCode code = U_ZERO_ERROR;
    const Converter converter = openConverter(code);
    if (U_FAILURE(code))
        return QByteArray();
    // Two units: where the character begins and where the next one does.
    const qsizetype wanted = unit + 2;
    std::vector<UChar> text(std::size_t(wanted), 0);
    std::vector<int32_t> offsets(std::size_t(wanted), -1);
    UChar* target = text.data();
    const char* source = field.data();
    ucnv_toUnicode(converter.get(), &target, text.data() + wanted, &source, source + field.size(), offsets.data(), true,
                   &code);
    const qsizetype written = target - text.data();
    if (written <= unit || offsets[std::size_t(unit)] < 0)
        return QByteArray();
    const qsizetype begin = offsets[std::size_t(unit)];
    const qsizetype end = written > unit + 1 ? qsizetype(offsets[std::size_t(unit + 1)]) : field.size();
    return field.sliced(begin, end - begin).toByteArray();
}

}  // namespace

PassageReader::PassageReader(QString path, DrawableTest canDraw) : path_(std::move(path)), canDraw_(std::move(canDraw))
{
}

std::optional<QString> PassageReader::fail(PassageProblem problem)
{
    problem.path = path_;
    problem_ = std::move(problem);
    return std::nullopt;
}

std::optional<QString> PassageReader::read()
{
    problem_.reset();
    field_.clear();

    // Opened without blocking and looked at before anything is read: opening
    // a FIFO for reading would otherwise wait for a writer for ever, and a
    // device such as /dev/zero would never end its first line.
    const sys::FileDescriptor descriptor(
        ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!descriptor.isOpen()) {
        const int error = errno;
        if (error == ENOENT)
            return fail({.kind = PassageProblem::Kind::Missing});
        return fail({.kind = PassageProblem::Kind::Unopenable, .error = error});
    }
    struct stat status {};
    if (::fstat(descriptor.get(), &status) != 0)
        return fail({.kind = PassageProblem::Kind::Unopenable, .error = errno});
    if (const sys::FileKind kind = sys::fileKind(status.st_mode); kind != sys::FileKind::Regular)
        return fail({.kind = PassageProblem::Kind::NotAFile, .fileKind = kind});

    // O_NONBLOCK does nothing to a regular file's reads. Once the bytes hold
    // more than the limit and an opening quote, no more is read, whatever
    // the file's size.
    QByteArray bytes;
    char closing = ',';
    qsizetype end = -1;
    while (end < 0 && bytes.size() <= fieldLimit + 1) {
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
    if (end - begin > fieldLimit)
        return fail({.kind = PassageProblem::Kind::NoFieldEnd});
    const QByteArrayView field = QByteArrayView(bytes).sliced(begin, end - begin);
    if (looksLikeUtf8(field))
        return fail({.kind = PassageProblem::Kind::LooksLikeUtf8});

    UErrorCode code = U_ZERO_ERROR;
    const Converter converter = openConverter(code);
    if (U_FAILURE(code))
        return fail({.kind = PassageProblem::Kind::NoConverter, .errorName = QString::fromLatin1(u_errorName(code))});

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
    field_ = text;
    if (std::optional<PassageProblem> refused = refusedCharacter(text, field, begin + 1))
        return fail(std::move(*refused));
    return text;
}

std::optional<QString> PassageReader::readPassage()
{
    std::optional<QString> passage = read();
    if (passage && passage->size() < cellCount)
        // Also a first line that is empty or opens with a comma: the report
        // says where the passage is taken from.
        return fail({.kind = PassageProblem::Kind::TooShort, .length = passage->size()});
    return passage;
}

std::optional<PassageProblem> PassageReader::refusedCharacter(const QString& text, QByteArrayView field,
                                                              qsizetype firstColumn) const
{
    // Code page 950 yields no surrogates, so each unit is one character. A
    // character found drawable is not asked about again.
    std::vector<bool> drawable(0x10000, false);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        std::optional<PassageProblem::Kind> kind;
        if (c == 0xFFFD)
            kind = PassageProblem::Kind::Undecodable;
        else if (QChar::category(c) == QChar::Other_PrivateUse)
            kind = PassageProblem::Kind::PrivateUse;
        else if (QChar::category(c) == QChar::Other_Control)
            kind = PassageProblem::Kind::ControlCharacter;
        else if (canDraw_ && !drawable[c]) {
            if (canDraw_(c))
                drawable[c] = true;
            else
                kind = PassageProblem::Kind::Undrawable;
        }
        if (kind)
            return PassageProblem{.kind = *kind, .column = firstColumn + i, .bytes = bytesOf(field, i), .character = c};
    }
    return std::nullopt;
}

}  // namespace exam

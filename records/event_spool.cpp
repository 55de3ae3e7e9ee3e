// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/event_spool.h"

#include "system/file_descriptor.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace records {

namespace {

// Keeps events as JSON lines in an append-only file and the progress through it as a byte offset
// in a second file. append() adds a line and syncs it; pending() reads the lines after the offset
// and drops those that do not parse. markSent() walks the same lines again to turn a number of
// events into a new offset. It must therefore count exactly the lines pending() returned, which is
// why both go through linesFrom() and eventFromLine().
struct Line {
    QByteArray text;
    qint64 end;  // the offset after its line end
};

// The whole lines from `from` on; a last one without its line end is no line yet.
QList<Line> linesFrom(const QString& path, qint64 from)
{
    QList<Line> lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(from))
        return lines;
    const QByteArray rest = file.readAll();
    qsizetype start = 0;
    for (qsizetype end = rest.indexOf('\n'); end >= 0; end = rest.indexOf('\n', start)) {
        // With `from` 100 and "ab\ncd" read, the one line is "ab", ending at 103; "cd" is left for
        // a later read.
        lines.append({rest.sliced(start, end - start), from + end + 1});
        start = end + 1;
    }
    return lines;
}

// Carries on after a short write and retries an interrupted one. A write of zero bytes counts as
// failure, or the loop might never end.
bool writeAll(int descriptor, QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), size_t(bytes.size()));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes = bytes.sliced(written);
    }
    return true;
}

}  // namespace

QByteArray eventLine(const SittingEvent& event)
{
    const QJsonObject object{
        {QStringLiteral("id"), event.id.toString(QUuid::WithoutBraces)},
        {QStringLiteral("kind"), QString::fromLatin1(sittingEventKindField(event.kind))},
        {QStringLiteral("payload"), event.payload},
        {QStringLiteral("at"), event.seatTime.toUTC().toString(Qt::ISODateWithMs)},
    };
    // JSON escapes line breaks inside strings and the compact form adds none, so an event always
    // fills exactly one line.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<SittingEvent> eventFromLine(QByteArrayView line)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    SittingEvent event;
    event.id = QUuid::fromString(object.value(QStringLiteral("id")).toString());
    event.payload = object.value(QStringLiteral("payload")).toString();
    event.seatTime = QDateTime::fromString(object.value(QStringLiteral("at")).toString(), Qt::ISODateWithMs);
    const QByteArray kind = object.value(QStringLiteral("kind")).toString().toLatin1();
    using Kind = SittingEvent::Kind;
    // Tracked apart from event.kind, which by itself could not tell an unrecognised kind from a
    // real one.
    bool known = false;
    for (const Kind each :
         {Kind::Started, Kind::Progress, Kind::Alert, Kind::Finished, Kind::Abandoned, Kind::Heartbeat}) {
        if (sittingEventKindField(each) == kind) {
            event.kind = each;
            known = true;
        }
    }
    // A missing payload is accepted as empty text; the id, kind and time are required.
    if (event.id.isNull() || !known || !event.seatTime.isValid())
        return std::nullopt;
    return event;
}

EventSpool::EventSpool(QString folder, QString name) : folder_(std::move(folder)), name_(std::move(name)) {}

QString EventSpool::eventsFile() const { return folder_ + u'/' + name_ + QStringLiteral(".events"); }

bool EventSpool::append(const SittingEvent& event)
{
    if (!QDir().mkpath(folder_)) {
        error_ = errno;
        return false;
    }
    // Opened for reading too, because the last byte is looked at below; O_APPEND puts every write
    // at the end whatever was read.
    const sys::FileDescriptor file(
        ::open(QFile::encodeName(eventsFile()).constData(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
    if (!file.isOpen()) {
        error_ = errno;
        return false;
    }
    // A line cut short by a kill is ended first, to be passed over.
    QByteArray bytes;
    struct stat status {};
    if (::fstat(file.get(), &status) == 0 && status.st_size > 0) {
        char last = '\n';
        // Without this line end the new event would be glued to the broken remainder, and neither
        // would parse.
        if (::pread(file.get(), &last, 1, status.st_size - 1) == 1 && last != '\n')
            bytes += '\n';
    }
    bytes += eventLine(event) + '\n';
    // The event counts as kept only after the sync. A failure here may still leave part of the
    // line, or all of it, in the file.
    if (!writeAll(file.get(), bytes) || ::fsync(file.get()) != 0) {
        error_ = errno;
        return false;
    }
    return true;
}

qint64 EventSpool::sentOffset() const
{
    QFile mark(folder_ + u'/' + name_ + QStringLiteral(".sent"));
    if (!mark.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    const qint64 offset = mark.readAll().trimmed().toLongLong(&ok);
    // A missing or unreadable mark means the start of the file: events are then sent again rather
    // than skipped.
    return ok && offset > 0 ? offset : 0;
}

QList<SittingEvent> EventSpool::pending() const
{
    QList<SittingEvent> events;
    for (const Line& line : linesFrom(eventsFile(), sentOffset())) {
        if (std::optional<SittingEvent> event = eventFromLine(line.text))
            events.append(*event);
    }
    return events;
}

bool EventSpool::markSent(qsizetype count)
{
    if (count <= 0)
        return true;
    qint64 offset = sentOffset();
    qsizetype passed = 0;
    for (const Line& line : linesFrom(eventsFile(), offset)) {
        if (passed == count)
            break;
        // Unparsable lines move the offset but not the count. For a count of 2 over good, broken,
        // good, good, the mark lands after the third line.
        offset = line.end;
        if (eventFromLine(line.text))
            ++passed;
    }
    const QString markName = folder_ + u'/' + name_ + QStringLiteral(".sent");
    const QByteArray temporary = QFile::encodeName(markName + QStringLiteral(".new"));
    {
        // The new mark is synced and its file closed before the rename, so the name never comes to
        // stand for contents that are only half written.
        const sys::FileDescriptor file(::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        if (!file.isOpen() || !writeAll(file.get(), QByteArray::number(offset) + '\n') || ::fsync(file.get()) != 0) {
            error_ = errno;
            return false;
        }
    }
    // The rename replaces the old mark in one step; a kill before it leaves the old mark in force.
    if (::rename(temporary.constData(), QFile::encodeName(markName).constData()) != 0) {
        error_ = errno;
        return false;
    }
    return true;
}

QString sittingSpoolName(const QString& serverUri, const QString& sittingId, const QString& seat)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& part : {serverUri, sittingId, seat}) {
        hash.addData(part.toUtf8());
        // The zero byte ends each part, so that "ab" with "c" and "a" with "bc" hash differently.
        hash.addData(QByteArrayView("\0", 1));
    }
    // Sixteen hex digits, the first eight bytes of the digest, keep the file name short and free
    // of characters from the inputs.
    return QStringLiteral("sitting-") + QString::fromLatin1(hash.result().toHex().left(16));
}

}  // namespace records

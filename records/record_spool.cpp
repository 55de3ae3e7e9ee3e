// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/record_spool.h"

#include "system/file_descriptor.h"
#include "records/exam_record.h"
#include "records/record_sink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace records {

namespace {

const QString suffix = QStringLiteral(".record");
const QString sittingMark = QStringLiteral("sitting ");

QString idName(const QUuid& examId) { return examId.toString(QUuid::WithoutBraces); }

// The lock that holds a record: never stale by its age (an exam's record is
// held for minutes, and while a server does not answer, longer), only when
// its program is gone or its machine was started again.
std::unique_ptr<QLockFile> lockFor(const QString& folder, const QString& id)
{
    auto lock = std::make_unique<QLockFile>(folder + u'/' + id + QStringLiteral(".lock"));
    lock->setStaleLockTime(0);
    return lock;
}

// A results file by its absolute path (the next start may be from another
// folder); a server's URI as it is.
QString destinationKey(const QString& destination)
{
    return destination.contains(QStringLiteral("://")) ? destination : QFileInfo(destination).absoluteFilePath();
}

// The first line of a spool file, what its record is meant for: a plain
// record's destination alone, as every version has written it; a sitting's
// marked, with the sitting's id, before its server's URI. No destination
// line opens so: a file's path is absolute, a server's a URI.
QString headerLine(const QString& destination, const QString& sitting)
{
    const QString key = destinationKey(destination);
    return sitting.isEmpty() ? key : sittingMark + sitting + u' ' + key;
}

struct Header {
    QString destination;
    QString sitting;
};

Header headerOf(const QString& line)
{
    if (line.startsWith(sittingMark)) {
        const qsizetype space = line.indexOf(u' ', sittingMark.size());
        if (space > sittingMark.size())
            return {line.sliced(space + 1), line.sliced(sittingMark.size(), space - sittingMark.size())};
    }
    return {line, QString()};
}

// Makes the folder and those above it, private to the user: the rows name
// candidates. errno's value when one cannot be made.
int makeFolder(const QString& folder)
{
    const QByteArray name = QFile::encodeName(folder);
    if (::mkdir(name.constData(), 0700) == 0 || errno == EEXIST)
        return 0;
    if (errno != ENOENT)
        return errno;
    const QString parent = QFileInfo(folder).absolutePath();
    if (parent == folder)
        return ENOENT;
    if (const int error = makeFolder(parent))
        return error;
    return ::mkdir(name.constData(), 0700) == 0 || errno == EEXIST ? 0 : errno;
}

// Flushes a folder's list of names to the disk, so a file just renamed in it
// survives a power cut.
int syncFolder(const QString& folder)
{
    const sys::FileDescriptor descriptor(
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!descriptor.isOpen())
        return errno;
    return ::fsync(descriptor.get()) == 0 || errno == EINVAL ? 0 : errno;
}

}  // namespace

QString RecordSpool::stateFolder()
{
    // The XDG rule: a relative path is to be ignored.
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/kestrand");
}

RecordSpool::RecordSpool(QString folder) : folder_(std::move(folder)) {}

QString RecordSpool::keep(const QString& destination, const ExamRecord& record, const QString& sitting)
{
    error_ = makeFolder(folder_);
    if (error_ != 0)
        return QString();
    const QString id = idName(record.examId);
    const QString path = folder_ + u'/' + id + suffix;
    const QString temporary = folder_ + QStringLiteral("/.") + id + QStringLiteral(".part");
    const QByteArray bytes = headerLine(destination, sitting).toUtf8() + '\n' + csvRow(record);
    const QByteArray temporaryName = QFile::encodeName(temporary);
    sys::FileDescriptor file(::open(temporaryName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!file.isOpen()) {
        error_ = errno;
        return QString();
    }
    // One write(2): a spool file is whole or, cut short by a crash, never
    // renamed to its name.
    ssize_t written = 0;
    do {
        written = ::write(file.get(), bytes.constData(), size_t(bytes.size()));
    } while (written < 0 && errno == EINTR);
    if (written != bytes.size())
        error_ = written < 0 ? errno : ENOSPC;
    else if (::fsync(file.get()) != 0 && errno != EINVAL)
        error_ = errno;
    else if (file.close() != 0)
        error_ = errno;
    else if (::rename(temporaryName.constData(), QFile::encodeName(path).constData()) != 0)
        error_ = errno;
    else
        error_ = syncFolder(folder_);
    if (error_ != 0) {
        ::unlink(temporaryName.constData());
        return QString();
    }
    return path;
}

QList<RecordSpool::Kept> RecordSpool::keptFor(const QString& destination, const QString& sitting) const
{
    struct Found {
        Kept kept;
        timespec modified;
    };
    QList<Found> found;
    const QString wanted = headerLine(destination, sitting);
    const QString key = destinationKey(destination);
    const QDir folder(folder_);
    // A file still being written has another name, never taken for a record.
    for (const QString& name : folder.entryList({u'*' + suffix}, QDir::Files, QDir::Name)) {
        const QString path = folder.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        const qsizetype lineEnd = bytes.indexOf('\n');
        if (lineEnd < 0 || QString::fromUtf8(bytes.first(lineEnd)) != wanted)
            continue;
        struct stat status {};
        if (::fstat(file.handle(), &status) != 0)
            continue;
        const QDateTime keptAt =
            QDateTime::fromMSecsSinceEpoch(qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000);
        found.append(
            {{path, key, sitting, bytes.sliced(lineEnd + 1), name.chopped(suffix.size()), keptAt}, status.st_mtim});
    }
    // Oldest first by when each is kept; the name, for records kept within
    // the file system's clock step, keeps the order the same at every look.
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.modified.tv_sec != b.modified.tv_sec ? a.modified.tv_sec < b.modified.tv_sec
                                                      : a.modified.tv_nsec < b.modified.tv_nsec;
    });
    QList<Kept> kept;
    kept.reserve(found.size());
    for (Found& each : found)
        kept.append(std::move(each.kept));
    return kept;
}

QList<WaitingRecords> RecordSpool::keptElsewhere(const QString& destination, const QString& sitting) const
{
    const QString own = destination.isEmpty() ? QString() : headerLine(destination, sitting);
    QStringList seen;
    QList<WaitingRecords> waiting;
    const QDir folder(folder_);
    for (const QString& name : folder.entryList({u'*' + suffix}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString where = QString::fromUtf8(file.readLine()).chopped(1);
        if (where.isEmpty() || where == own || seen.contains(where))
            continue;
        seen.append(where);
        const Header header = headerOf(where);
        WaitingRecords each;
        each.where = header.destination;
        each.sitting = header.sitting;
        each.spoolFolder = folder_;
        for (const Kept& kept : keptFor(header.destination, header.sitting)) {
            // A live program's running exam is its own to deliver.
            const std::unique_ptr<QLockFile> lock = lockFor(folder_, kept.examId);
            if (!lock->tryLock(0) && lock->error() == QLockFile::LockFailedError)
                continue;
            if (each.count++ == 0)
                each.since = kept.keptAt;
        }
        if (each.count > 0)
            waiting.append(each);
    }
    std::stable_sort(waiting.begin(), waiting.end(),
                     [](const WaitingRecords& a, const WaitingRecords& b) { return a.since < b.since; });
    return waiting;
}

std::unique_ptr<QLockFile> RecordSpool::hold(const QUuid& examId)
{
    error_ = makeFolder(folder_);
    if (error_ != 0)
        return nullptr;
    std::unique_ptr<QLockFile> lock = lockFor(folder_, idName(examId));
    errno = 0;
    if (!lock->tryLock(0)) {
        // QLockFile keeps no errno; the one its failing call left.
        error_ = errno != 0 ? errno : EIO;
        return nullptr;
    }
    return lock;
}

void RecordSpool::discard(const QUuid& examId) const
{
    if (QFile::remove(folder_ + u'/' + idName(examId) + suffix))
        syncFolder(folder_);
}

QString RecordSpool::refusedFolder() const { return folder_ + QStringLiteral("/refused"); }

QString RecordSpool::setAside(const QUuid& examId)
{
    const QString refused = refusedFolder();
    error_ = makeFolder(refused);
    if (error_ != 0)
        return QString();
    const QString name = u'/' + idName(examId) + suffix;
    if (::rename(QFile::encodeName(folder_ + name).constData(), QFile::encodeName(refused + name).constData()) != 0) {
        error_ = errno;
        return QString();
    }
    // Its new name first: a power cut between the two leaves it set aside,
    // or still kept, never neither.
    error_ = syncFolder(refused);
    if (const int error = syncFolder(folder_); error_ == 0)
        error_ = error;
    return refused + name;
}

RecordSpool::Delivery RecordSpool::deliver(RecordSink& sink)
{
    Delivery delivery;
    for (const Kept& kept : keptFor(sink.where(), sink.sitting())) {
        // Held while it is delivered, so that two programs sharing the
        // folder never both take it; passed over while its own program runs.
        const std::unique_ptr<QLockFile> lock = lockFor(folder_, kept.examId);
        if (!lock->tryLock(0)) {
            if (lock->error() == QLockFile::LockFailedError)
                continue;
        }
        if (!delivery.stopped) {
            if (sink.appendOnce(kept.row, kept.examId)) {
                // Removed only once appended: a crash before this leaves the record kept, and
                // appendOnce() then finds it appended already.
                QFile::remove(kept.file);
                syncFolder(folder_);
                delivery.delivered.append(kept.examId);
                continue;
            }
            if (sink.problem().isFinal()) {
                // Handed over again it would be refused again: out of the
                // way of those after it, which go on.
                const std::optional<QStringList> fields = csvRowFields(kept.row);
                const std::optional<ExamRecord> record = fields ? recordFromFields(*fields) : std::nullopt;
                const QString setAsideIn = setAside(QUuid::fromString(kept.examId));
                delivery.setAside.append({.where = sink.where(),
                                          .problem = sink.problem(),
                                          .record = record.value_or(ExamRecord{}),
                                          .keptIn = setAsideIn.isEmpty() ? kept.file : setAsideIn,
                                          .keepError = setAsideIn.isEmpty() ? error_ : 0,
                                          .spoolFolder = folder_,
                                          .setAside = !setAsideIn.isEmpty()});
                continue;
            }
            // This one and each after it that no live program holds wait:
            // counted, the oldest first.
            delivery.since = kept.keptAt;
            delivery.stopped = true;
        }
        ++delivery.waiting;
    }
    // A program that died between handing its record over and letting its
    // hold go leaves a lock holding nothing: gone once stale.
    const QDir folder(folder_);
    for (const QString& name : folder.entryList({QStringLiteral("*.lock")}, QDir::Files)) {
        const QString id = name.chopped(5);
        if (!QFileInfo::exists(folder.filePath(id + suffix)))
            lockFor(folder_, id)->tryLock(0);
    }
    return delivery;
}

}  // namespace records

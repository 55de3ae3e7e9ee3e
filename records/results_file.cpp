// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/results_file.h"

#include "system/file_descriptor.h"
#include "system/file_kind.h"
#include "records/exam_record.h"
#include "records/record_column.h"
#include "records/results_rows.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace records {

namespace {

using namespace std::chrono_literals;

// A lock is held for one write and one fsync, far less than this even on a
// slow share. A lock older than this was left by a program that died on
// another computer and is taken over; one left on this computer is taken
// over at once, its process being gone. Not much less: the lock file's age
// is read against this computer's clock.
constexpr auto staleLockTime = 8s;
// Longer than the stale lock time, so a stale lock is taken over in one wait.
constexpr auto defaultLockTimeout = 10s;
// Short pauses between tries: QLockFile's own wait doubles from 100 ms, too
// slow for a class whose exams all end in the same second.
constexpr int longestPauseMs = 20;

const QByteArray byteOrderMark("\xEF\xBB\xBF");

// Whether a file's last bytes are those of a whole row: every row ends in
// its exam's id, a field of known shape after a comma, the header in its
// last column's name; a spreadsheet may have quoted that field, and changed
// the line end to LF. A quoted name, path or note ending so, cut off just
// there, would pass for one: the cost of not reading the whole file at every
// append.
bool endsARow(QByteArrayView end)
{
    static const QByteArray lastColumn = columnTitle(RecordColumn::ExamId).toUtf8();
    constexpr qsizetype idSize = 36;
    for (const QByteArrayView lineEnd : {QByteArrayView("\r\n"), QByteArrayView("\n")}) {
        if (!end.endsWith(lineEnd))
            continue;
        QByteArrayView line = end.chopped(lineEnd.size());
        const bool quoted = line.endsWith('"');
        if (quoted)
            line.chop(1);
        const QByteArrayView open = quoted ? QByteArrayView("\"") : QByteArrayView();
        if (line.endsWith(lastColumn))
            return line.chopped(lastColumn.size()).endsWith(open);
        return line.size() > idSize + open.size() && isExamIdField(line.last(idSize))
               && line.chopped(idSize).endsWith(open) && line[line.size() - idSize - open.size() - 1] == ',';
    }
    return false;
}

// The file's first line read as every reader reads it: whose header it is,
// and its line end.
ResultsRows startOf(const sys::FileDescriptor& file)
{
    // The header, quoted and after the mark, is far shorter.
    constexpr qint64 startSize = 4096;
    ResultsRows start;
    start.feed(file.readAt(0, startSize).value_or(QByteArray()));
    start.finish();
    return start;
}

// How many bytes at the end of `bytes` are a UTF-8 sequence cut short.
int cutCharacter(QByteArrayView bytes)
{
    for (qsizetype i = bytes.size() - 1; i >= 0 && i >= bytes.size() - 4; --i) {
        const auto byte = uchar(bytes[i]);
        if ((byte & 0xC0) == 0x80)
            continue;
        const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        const int present = int(bytes.size() - i);
        return present < length ? present : 0;
    }
    return 0;
}

// QLockFile does not say why it could not make its lock file: a file is made
// beside it and written to, as QLockFile would, and that call's own errno
// names the reason (a read-only file system, a full disk, a folder gone).
// 0 when the probe went through.
int lockFolderError(const QString& lockFile)
{
    const QByteArray probe = QFile::encodeName(lockFile + QStringLiteral(".probe"));
    sys::FileDescriptor file(::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!file.isOpen())
        return errno;
    int error = 0;
    if (::write(file.get(), "x", 1) != 1 || ::fsync(file.get()) != 0)
        error = errno;
    if (file.close() != 0 && error == 0)
        error = errno;
    ::unlink(probe.constData());
    return error;
}

// Where a symbolic link at `name` points when what it points to does not
// exist: stat(2) and open(2) then say only ENOENT and, with O_EXCL, EEXIST.
std::optional<QString> danglingLinkTarget(const QByteArray& name)
{
    struct stat status {};
    if (::lstat(name.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
        return std::nullopt;
    if (::stat(name.constData(), &status) == 0)
        return std::nullopt;
    return QFile::symLinkTarget(QFile::decodeName(name));
}

}  // namespace

struct ResultsFile::Opened {
    sys::FileDescriptor file;
    struct stat status {};
    bool created = false;  // made by this open
};

ResultsFile::ResultsFile(QString path) : path_(std::move(path)), lockTimeout_(defaultLockTimeout) {}

bool ResultsFile::fail(RecordProblem problem)
{
    problem.path = path_;
    problem_ = std::move(problem);
    return false;
}

bool ResultsFile::lock(QLockFile& lockFile)
{
    if (cancellation_.isCancelled())
        return fail({.kind = RecordProblem::Kind::GivenUp});
    lockFile.setStaleLockTime(staleLockTime);
    const QDeadlineTimer deadline(lockTimeout_);
    int pauseMs = 1;
    while (!lockFile.tryLock(0)) {
        switch (lockFile.error()) {
        case QLockFile::PermissionError:
        case QLockFile::UnknownError: {
            const int error = lockFolderError(lockFile.fileName());
            return fail({.kind = error == EACCES || error == EPERM ? RecordProblem::Kind::LockNotPermitted
                                                                   : RecordProblem::Kind::LockUnmade,
                         .error = error,
                         .folder = QFileInfo(lockFile.fileName()).absolutePath(),
                         .lockFile = lockFile.fileName()});
        }
        case QLockFile::LockFailedError:
        case QLockFile::NoError:
            break;
        }
        if (deadline.hasExpired()) {
            RecordProblem::LockHolder holder;
            lockFile.getLockInfo(&holder.pid, &holder.host, &holder.program);
            return fail({.kind = RecordProblem::Kind::LockHeld,
                         .lockFile = lockFile.fileName(),
                         .holder = holder,
                         .waited = lockTimeout_});
        }
        // A little at random, so programs that wait together try apart.
        const int pause = 1 + int(QRandomGenerator::global()->bounded(pauseMs));
        const QDeadlineTimer pauseEnd(std::min<qint64>(pause, std::max<qint64>(1, deadline.remainingTime())));
        if (cancellation_.wait(-1, 0, pauseEnd) == Cancellation::Woken::Cancelled)
            return fail({.kind = RecordProblem::Kind::GivenUp});
        pauseMs = std::min(2 * pauseMs, longestPauseMs);
    }
    return true;
}

sys::FileDescriptor ResultsFile::open(bool& created)
{
    // Non-blocking: should a FIFO have taken the file's place, opening it
    // neither waits for a reader nor makes it a terminal.
    const QByteArray name = QFile::encodeName(path_);
    constexpr int flags = O_RDWR | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    created = false;
    int descriptor = -1;
    // Made by another program in between only if it took over a lock it
    // thought stale: then opened as it is.
    for (int tries = 0; descriptor < 0 && tries < 2; ++tries) {
        descriptor = ::open(name.constData(), flags);
        if (descriptor < 0 && errno == ENOENT) {
            descriptor = ::open(name.constData(), flags | O_CREAT | O_EXCL, 0666);
            created = descriptor >= 0;
        }
        if (descriptor >= 0 || errno != EEXIST)
            break;
    }
    if (descriptor < 0) {
        const int error = errno;
        if (const std::optional<QString> target = error == EEXIST ? danglingLinkTarget(name) : std::nullopt)
            fail({.kind = RecordProblem::Kind::DanglingLink, .linkTarget = *target});
        else
            fail({.kind = RecordProblem::Kind::Unopenable, .error = error});
    }
    return sys::FileDescriptor(descriptor);
}

std::optional<ResultsFile::Opened> ResultsFile::openLocked(QLockFile& lockFile)
{
    if (!lock(lockFile))
        return std::nullopt;
    Opened opened;
    opened.file = open(opened.created);
    if (!opened.file.isOpen())
        return std::nullopt;
    if (::fstat(opened.file.get(), &opened.status) != 0) {
        fail({.kind = RecordProblem::Kind::Unstatable, .error = errno});
        return std::nullopt;
    }
    return opened;
}

bool ResultsFile::writeRow(const sys::FileDescriptor& file, const QByteArray& bytes, bool created)
{
    // One write(2): the file is opened for appending and the bytes are the
    // whole row, so no other writer's bytes can come between them.
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(file.get(), bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail({.kind = RecordProblem::Kind::WriteFailed, .error = errno});
        done += n;
    }
    if (::fsync(file.get()) != 0 && errno != EINVAL)
        return fail({.kind = RecordProblem::Kind::SyncFailed, .error = errno});
    if (created) {
        // The new file's name too, or a power cut could leave its folder
        // without it.
        const QByteArray folder = QFile::encodeName(QFileInfo(path_).absolutePath());
        const sys::FileDescriptor folderDescriptor(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folderDescriptor.isOpen())
            ::fsync(folderDescriptor.get());
    }
    return true;
}

bool ResultsFile::check()
{
    if (path_.isEmpty())
        return fail({.kind = RecordProblem::Kind::NoPath});
    const QByteArray name = QFile::encodeName(path_);
    struct stat status {};
    if (::stat(name.constData(), &status) == 0) {
        if (!S_ISREG(status.st_mode))
            return fail({.kind = RecordProblem::Kind::NotAFile, .fileKind = sys::fileKind(status.st_mode)});
        // Another program's file is refused before a lock file is made beside it.
        if (status.st_size > 0) {
            const sys::FileDescriptor file(::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
            if (!file.isOpen())
                return fail({.kind = RecordProblem::Kind::Unopenable, .error = errno});
            if (!hasHeader(startOf(file)))
                return false;
        }
    } else if (errno == ENOENT) {
        if (const std::optional<QString> target = danglingLinkTarget(name))
            return fail({.kind = RecordProblem::Kind::DanglingLink, .linkTarget = *target});
        const QString folder = QFileInfo(path_).absolutePath();
        struct stat folderStatus {};
        if (::stat(QFile::encodeName(folder).constData(), &folderStatus) != 0)
            return fail({.kind = RecordProblem::Kind::NoFolder, .error = errno, .folder = folder});
        if (!S_ISDIR(folderStatus.st_mode))
            return fail({.kind = RecordProblem::Kind::FolderNotAFolder, .folder = folder});
    } else {
        return fail({.kind = RecordProblem::Kind::Unstatable, .error = errno});
    }

    // Then as an append does it: the lock file made, the file opened for
    // reading and writing, and an empty or new file made to open with its header.
    QLockFile lockFile(path_ + QStringLiteral(".lock"));
    std::optional<Opened> opened = openLocked(lockFile);
    if (!opened)
        return false;
    if (!S_ISREG(opened->status.st_mode))
        return fail({.kind = RecordProblem::Kind::NotAFile, .fileKind = sys::fileKind(opened->status.st_mode)});
    if (opened->status.st_size == 0) {
        if (!writeRow(opened->file, byteOrderMark + csvHeader(), opened->created))
            return false;
    } else if (!hasHeader(startOf(opened->file))) {
        return false;
    }
    if (opened->file.close() != 0)
        return fail({.kind = RecordProblem::Kind::WriteFailed, .error = errno});
    checked_ = {opened->status.st_dev, opened->status.st_ino};
    return true;
}

bool ResultsFile::hasHeader(const ResultsRows& start)
{
    // A file another program, a text editor or a spreadsheet wrote keeps its
    // rows: it must open with this header, however saved. One an earlier
    // version of this program wrote has other columns: rows of this one
    // would not fit under them.
    switch (start.header()) {
    case ResultsRows::Header::Ours:
        return true;
    case ResultsRows::Header::Earlier:
        return fail({.kind = RecordProblem::Kind::EarlierVersion});
    case ResultsRows::Header::Unread:
    case ResultsRows::Header::Foreign:
        break;
    }
    return fail({.kind = RecordProblem::Kind::ForeignFile});
}

bool ResultsFile::append(const ExamRecord& record) { return appendRow(csvRow(record), QString()); }

bool ResultsFile::appendOnce(const QByteArray& row, const QString& examId) { return appendRow(row, examId); }

// `onceFor`, an exam id or empty: the row is not appended when a row of that
// exam is in the file already.
bool ResultsFile::appendRow(const QByteArray& row, const QString& onceFor)
{
    QLockFile lockFile(path_ + QStringLiteral(".lock"));
    std::optional<Opened> opened = openLocked(lockFile);
    if (!opened)
        return false;
    const sys::FileDescriptor& file = opened->file;
    const std::pair<dev_t, ino_t> identity{opened->status.st_dev, opened->status.st_ino};

    QByteArray bytes;
    const qint64 size = S_ISREG(opened->status.st_mode) ? opened->status.st_size : 0;
    const ResultsRows start = size > 0 ? startOf(file) : ResultsRows();
    // A file put in the checked one's place gets a row only if it opens with
    // this program's header, as check() would have it: another program's
    // file, or another sheet saved over this one, is left as it is.
    if (size > 0 && checked_ != identity && !hasHeader(start)) {
        if (checked_)
            problem_.kind = RecordProblem::Kind::ForeignSwappedIn;
        return false;
    }
    // The file's own line end, which a spreadsheet may have made LF: a
    // row in another would make the file two files' mixture.
    const QByteArray& lineEnd = start.lineEnd();
    if (size == 0) {
        // Removed or emptied since check(): made again as check() makes it.
        bytes = byteOrderMark + csvHeader();
    } else if (const bool cut = !endsARow(file.readAt(std::max<qint64>(0, size - 64), 64).value_or(QByteArray()));
               cut || !onceFor.isEmpty()) {
        // Rare (a cut row, a record the spool kept), so the whole file is
        // read, as every reader reads it.
        const std::optional<QByteArray> whole = file.readAt(0, size);
        if (!whole || whole->size() != size)
            return fail({.kind = RecordProblem::Kind::EndUnreadable, .error = whole ? EIO : errno});
        ResultsRows rows;
        bool there = false;
        const QByteArray id = onceFor.toLatin1();
        const auto look = [&](QByteArrayView row, qint64) {
            if (there || id.isEmpty() || !row.contains(id))
                return;
            const std::optional<QStringList> fields = csvRowFields(row);
            there = fields && field(*fields, RecordColumn::ExamId) == onceFor;
        };
        rows.feed(*whole, look);
        rows.finish(look);
        if (there)
            return true;
        if (cut) {
            // Cut off mid-row: closed off as it is, but for a character cut
            // short, which would make the file unreadable as UTF-8; the new
            // row then stands on a line of its own.
            const int cutBytes = cutCharacter(*whole);
            if (cutBytes > 0 && ::ftruncate(file.get(), off_t(size - cutBytes)) != 0)
                return fail({.kind = RecordProblem::Kind::WriteFailed, .error = errno});
            const QByteArrayView kept = QByteArrayView(*whole).chopped(cutBytes);
            if (rows.insideQuotes())
                bytes = '"' + lineEnd;
            else if (kept.endsWith('\r'))
                bytes = "\n";
            else if (!kept.endsWith('\n'))
                bytes = lineEnd;
        }
    }
    bytes += row;
    if (lineEnd != "\r\n" && bytes.endsWith("\r\n")) {
        bytes.chop(2);
        bytes += lineEnd;
    }
    if (!writeRow(file, bytes, opened->created))
        return false;
    if (opened->file.close() != 0)
        return fail({.kind = RecordProblem::Kind::WriteFailed, .error = errno});
    // Made anew means removed, even if the new file took the old one's freed inode.
    if (checked_ && (opened->created || *checked_ != identity)) {
        change_ = RecordProblem{.kind = opened->created ? RecordProblem::Kind::RemovedSinceCheck
                                                        : RecordProblem::Kind::ReplacedSinceCheck,
                                .path = path_};
    }
    checked_ = identity;
    return true;
}

}  // namespace records

// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "exam/results_file.h"

#include "exam/exam_record.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace exam {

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

// Whether a file's last bytes are those of a whole row: every row ends in its
// verdict ("合格" or "不合格"), the header in its last column's name; the line
// end may have been changed to LF by an editor. A quoted name or path ending
// so, cut off just there, would pass for one: the cost of not reading the
// whole file at every append.
bool endsARow(QByteArrayView end)
{
    static const QByteArray verdict = QStringLiteral("合格").toUtf8();
    static const QByteArray lastColumn = csvHeader().chopped(2).right(verdict.size());
    for (const QByteArrayView lineEnd : {QByteArrayView("\r\n"), QByteArrayView("\n")}) {
        if (end.endsWith(lineEnd)) {
            const QByteArrayView line = end.chopped(lineEnd.size());
            return line.endsWith(verdict) || line.endsWith(lastColumn);
        }
    }
    return false;
}

class Descriptor {
public:
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    ~Descriptor()
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return descriptor_; }
    // Closes it now: a network file system may report a failed write only here.
    int close()
    {
        const int result = ::close(descriptor_);
        descriptor_ = -1;
        return result;
    }

private:
    int descriptor_;
};

QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("一個資料夾");
    if (S_ISFIFO(mode))
        return QStringLiteral("一個具名管道（FIFO）");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("一個裝置");
    if (S_ISSOCK(mode))
        return QStringLiteral("一個 socket");
    return QStringLiteral("一個特殊檔案");
}

// Reads `size` bytes from `offset`, or fewer at the end of the file.
QByteArray readAt(int descriptor, qint64 offset, qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(descriptor, bytes.data() + done, size_t(size - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return {};
        if (n == 0)
            break;
        done += n;
    }
    bytes.truncate(done);
    return bytes;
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

} // namespace

ResultsFile::ResultsFile(QString path) : path_(std::move(path)), lockTimeout_(defaultLockTimeout) {}

bool ResultsFile::fail(const QString& message)
{
    error_ = message;
    return false;
}

bool ResultsFile::failErrno(const QString& message, int error)
{
    return fail(message.arg(path_, qt_error_string(error)));
}

bool ResultsFile::lock(QLockFile& lockFile)
{
    lockFile.setStaleLockTime(staleLockTime);
    const QDeadlineTimer deadline(lockTimeout_);
    int pauseMs = 1;
    while (!lockFile.tryLock(0)) {
        switch (lockFile.error()) {
        case QLockFile::PermissionError:
            return fail(QStringLiteral("無法在資料夾 %1 建立鎖定檔 %2（沒有寫入權限），不能安全地寫入成績檔 %3。")
                            .arg(QFileInfo(lockFile.fileName()).absolutePath(), lockFile.fileName(), path_));
        case QLockFile::UnknownError:
            return fail(QStringLiteral("無法建立鎖定檔 %1，不能安全地寫入成績檔 %2。").arg(lockFile.fileName(), path_));
        case QLockFile::LockFailedError:
        case QLockFile::NoError:
            break;
        }
        if (deadline.hasExpired()) {
            qint64 pid = 0;
            QString host, program;
            lockFile.getLockInfo(&pid, &host, &program);
            return fail(QStringLiteral("成績檔 %1 被另一個程式鎖住（鎖定檔 %2：電腦 %3 上的 %4，pid %5），"
                                       "等了 %6 秒仍未放開。")
                            .arg(path_, lockFile.fileName(), host, program)
                            .arg(pid)
                            .arg(double(lockTimeout_.count()) / 1000.0));
        }
        // A little at random, so programs that wait together try apart.
        const int pause = 1 + int(QRandomGenerator::global()->bounded(pauseMs));
        QThread::msleep(ulong(std::min<qint64>(pause, std::max<qint64>(1, deadline.remainingTime()))));
        pauseMs = std::min(2 * pauseMs, longestPauseMs);
    }
    return true;
}

int ResultsFile::open(bool& created)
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
    if (descriptor < 0)
        failErrno(QStringLiteral("無法開啟成績檔 %1 來讀寫：%2"), errno);
    return descriptor;
}

bool ResultsFile::writeRow(int descriptor, const QByteArray& bytes, bool created)
{
    // One write(2): the file is opened for appending and the bytes are the
    // whole row, so no other writer's bytes can come between them.
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(descriptor, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failErrno(QStringLiteral("寫入成績檔 %1 失敗：%2"), errno);
        done += n;
    }
    if (::fsync(descriptor) != 0 && errno != EINVAL)
        return failErrno(QStringLiteral("成績檔 %1 無法確實寫進磁碟：%2"), errno);
    if (created) {
        // The new file's name too, or a power cut could leave its folder
        // without it.
        const QByteArray folder = QFile::encodeName(QFileInfo(path_).absolutePath());
        const int folderDescriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folderDescriptor >= 0) {
            ::fsync(folderDescriptor);
            ::close(folderDescriptor);
        }
    }
    return true;
}

bool ResultsFile::check()
{
    if (path_.isEmpty())
        return fail(QStringLiteral("沒有指定成績檔的路徑。"));
    const QByteArray name = QFile::encodeName(path_);
    struct stat status {};
    if (::stat(name.constData(), &status) == 0) {
        if (!S_ISREG(status.st_mode))
            return fail(QStringLiteral("成績檔 %1 是%2，不是一般檔案，不能寫入成績。").arg(path_, kindOf(status.st_mode)));
        // Another program's file is refused before a lock file is made beside it.
        if (status.st_size > 0) {
            Descriptor file(::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
            if (file.get() < 0)
                return failErrno(QStringLiteral("無法開啟成績檔 %1 來讀寫：%2"), errno);
            if (!hasHeader(file.get()))
                return false;
        }
    } else if (errno == ENOENT) {
        const QString folder = QFileInfo(path_).absolutePath();
        struct stat folderStatus {};
        if (::stat(QFile::encodeName(folder).constData(), &folderStatus) != 0)
            return fail(QStringLiteral("成績檔 %1 所在的資料夾 %2 不存在。").arg(path_, folder));
        if (!S_ISDIR(folderStatus.st_mode))
            return fail(QStringLiteral("成績檔 %1 所在的 %2 不是資料夾。").arg(path_, folder));
    } else {
        return failErrno(QStringLiteral("無法查看成績檔 %1：%2"), errno);
    }

    // Then as an append does it: the lock file made, the file opened for
    // reading and writing, and an empty or new file made to open with its header.
    QLockFile lockFile(path_ + QStringLiteral(".lock"));
    if (!lock(lockFile))
        return false;
    bool created = false;
    Descriptor file(open(created));
    if (file.get() < 0)
        return false;
    if (::fstat(file.get(), &status) != 0)
        return failErrno(QStringLiteral("無法查看成績檔 %1：%2"), errno);
    if (!S_ISREG(status.st_mode))
        return fail(QStringLiteral("成績檔 %1 是%2，不是一般檔案，不能寫入成績。").arg(path_, kindOf(status.st_mode)));
    if (status.st_size == 0) {
        if (!writeRow(file.get(), byteOrderMark + csvHeader(), created))
            return false;
    } else if (!hasHeader(file.get())) {
        return false;
    }
    if (file.close() != 0)
        return failErrno(QStringLiteral("寫入成績檔 %1 失敗：%2"), errno);
    return true;
}

bool ResultsFile::hasHeader(int descriptor)
{
    // A file another program, or a text editor, wrote keeps its rows: it
    // must open with this header, the mark being optional (a line end
    // changed to LF is accepted too).
    const QByteArray header = csvHeader();
    QByteArray start = readAt(descriptor, 0, byteOrderMark.size() + header.size());
    if (start.startsWith(byteOrderMark))
        start.remove(0, byteOrderMark.size());
    const QByteArray line = header.chopped(2);
    const QByteArray rest = start.startsWith(line) ? start.sliced(line.size()) : QByteArray();
    if (rest.startsWith("\r\n") || rest.startsWith('\n'))
        return true;
    return fail(QStringLiteral("成績檔 %1 的第一行不是本程式的標題列（%2），可能是別的檔案；"
                               "為免寫壞它，不寫入成績。請指定新的檔名或本程式的成績檔。")
                    .arg(path_, QString::fromUtf8(line)));
}

bool ResultsFile::append(const ExamRecord& record)
{
    const QByteArray row = csvRow(record);
    QLockFile lockFile(path_ + QStringLiteral(".lock"));
    if (!lock(lockFile))
        return false;
    bool created = false;
    Descriptor file(open(created));
    if (file.get() < 0)
        return false;
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        return failErrno(QStringLiteral("無法查看成績檔 %1：%2"), errno);

    QByteArray bytes;
    const qint64 size = S_ISREG(status.st_mode) ? status.st_size : 0;
    if (size == 0) {
        // Removed or emptied since check(): made again as check() makes it.
        bytes = byteOrderMark + csvHeader();
    } else if (!endsARow(readAt(file.get(), std::max<qint64>(0, size - 16), 16))) {
        // Cut off mid-row: rare, so the whole file is read to learn whether
        // the cut lies inside a quoted field (an odd count of quotes, every
        // quote inside a field being doubled). The cut row is closed off as
        // it is, but for a character cut short, which would make the file
        // unreadable as UTF-8; the new row then stands on a line of its own.
        errno = 0;
        const QByteArray whole = readAt(file.get(), 0, size);
        if (whole.size() != size)
            return failErrno(QStringLiteral("讀不了成績檔 %1 的結尾：%2"), errno ? errno : EIO);
        const int cut = cutCharacter(whole);
        if (cut > 0 && ::ftruncate(file.get(), off_t(size - cut)) != 0)
            return failErrno(QStringLiteral("寫入成績檔 %1 失敗：%2"), errno);
        const QByteArrayView kept = QByteArrayView(whole).chopped(cut);
        if (kept.count('"') % 2 != 0)
            bytes = "\"\r\n";
        else if (kept.endsWith('\r'))
            bytes = "\n";
        else if (!kept.endsWith('\n'))
            bytes = "\r\n";
    }
    bytes += row;
    if (!writeRow(file.get(), bytes, created))
        return false;
    if (file.close() != 0)
        return failErrno(QStringLiteral("寫入成績檔 %1 失敗：%2"), errno);
    return true;
}

} // namespace exam

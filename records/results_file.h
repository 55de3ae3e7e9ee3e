// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/cancellation.h"
#include "records/record_problem.h"
#include "records/record_sink.h"

#include <QString>

#include <chrono>
#include <optional>
#include <utility>

#include <sys/types.h>

class QLockFile;

namespace records {
class ResultsRows;
}  // namespace records

namespace sys {
class FileDescriptor;
}  // namespace sys

namespace records {

// The CSV file exam records are appended to, which many programs may share
// (a class on one network folder). Every change to it is made holding the
// lock file beside it (path + ".lock"): QLockFile's, which works on network
// folders where fcntl locks may not.
class ResultsFile : public RecordSink {
public:
    explicit ResultsFile(QString path);

    // At start-up, before any exam: whether records can be appended here.
    // Refuses a folder, a FIFO, a device or socket (never opening them, so
    // never waiting on a FIFO), a file in a folder that does not exist, a file
    // that cannot be read and written, a folder the lock file cannot be made
    // in, and a file that does not open with this program's header. Creates
    // the file with the byte-order mark and header when it does not exist or
    // is empty.
    bool check();

    // Appends one row, holding the lock: in one write, flushed to the disk
    // before the lock is released. A file cut off mid-row (a crash, a pulled
    // plug) is closed off first, so the new row stands on a line of its own;
    // a file removed since check() is made again with the mark and header.
    bool append(const ExamRecord& record) override;
    // As append(), looking first, under the same lock, for a row ending in
    // the exam's id.
    bool appendOnce(const QByteArray& row, const QString& examId) override;

    std::optional<RecordProblem> takeChange() override { return std::exchange(change_, std::nullopt); }
    // What went wrong in the last check() or append(), naming the file.
    const RecordProblem& problem() const override { return problem_; }
    QString where() const override { return path_; }
    // Ends the wait for another program's lock at once, and refuses every
    // later call; a write or an fsync under way (a share gone quiet) is not
    // ended by it.
    void giveUp() override { cancellation_.cancel(); }

    // How long to wait for a lock another live program holds before giving
    // up; ten seconds unless a test shortens it.
    void setLockTimeout(std::chrono::milliseconds timeout) { lockTimeout_ = timeout; }

private:
    struct Opened;

    // The lock taken, the file opened for reading and appending (made when
    // missing) and looked at: where check() and append() both start.
    std::optional<Opened> openLocked(QLockFile& lockFile);
    bool lock(QLockFile& lockFile);
    sys::FileDescriptor open(bool& created);
    bool hasHeader(const ResultsRows& start);
    bool writeRow(const sys::FileDescriptor& file, const QByteArray& bytes, bool created);
    bool appendRow(const QByteArray& row, const QString& onceFor);
    bool fail(RecordProblem problem);

    QString path_;
    RecordProblem problem_;
    // The file check() and every append since found at the path, told apart
    // from one put in its place by its device and inode.
    std::optional<std::pair<dev_t, ino_t>> checked_;
    std::optional<RecordProblem> change_;
    std::chrono::milliseconds lockTimeout_;
    Cancellation cancellation_;
};

}  // namespace records

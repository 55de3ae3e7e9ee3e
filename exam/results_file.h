// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <chrono>

class QLockFile;

namespace exam {

struct ExamRecord;

// The CSV file exam records are appended to, which many programs may share
// (a class on one network folder). Every change to it is made holding the
// lock file beside it (path + ".lock"): QLockFile's, which works on network
// folders where fcntl locks may not.
class ResultsFile {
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
    bool append(const ExamRecord& record);

    // What went wrong in the last check() or append(), naming the file.
    QString errorString() const { return error_; }
    const QString& path() const { return path_; }

    // How long to wait for a lock another live program holds before giving
    // up; ten seconds unless a test shortens it.
    void setLockTimeout(std::chrono::milliseconds timeout) { lockTimeout_ = timeout; }

private:
    bool lock(QLockFile& lockFile);
    int open(bool& created);
    bool hasHeader(int descriptor);
    bool writeRow(int descriptor, const QByteArray& bytes, bool created);
    bool fail(const QString& message);
    bool failErrno(const QString& message, int error);

    QString path_;
    QString error_;
    std::chrono::milliseconds lockTimeout_;
};

} // namespace exam

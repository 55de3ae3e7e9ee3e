// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

#include <optional>

namespace sys {

// A file descriptor of the program's own, closed when its holder goes: the
// passage and the results file are opened with open(2), never waiting on a
// FIFO, and looked at with fstat(2) before anything is read.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    bool isOpen() const { return descriptor_ >= 0; }
    int get() const { return descriptor_; }

    // Closes it at once and returns close(2)'s result: a network file system
    // may report a failed write only here.
    int close();

    // `size` bytes from `offset`, or fewer at the end of the file; nothing
    // when a read fails, errno saying why.
    std::optional<QByteArray> readAt(qint64 offset, qint64 size) const;

private:
    int descriptor_ = -1;
};

}  // namespace sys

// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/file_descriptor.h"

#include <cerrno>
#include <utility>

#include <unistd.h>

namespace sys {

// Owns one POSIX descriptor, where a negative number means none, and closes it when the holder is
// destroyed or assigned another. A move leaves -1 in the source, so the two holders never close
// the same number. Reading goes through pread, which leaves the file's own offset alone.
FileDescriptor::~FileDescriptor()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    if (this != &other) {
        if (descriptor_ >= 0)
            ::close(descriptor_);
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

int FileDescriptor::close()
{
    const int result = ::close(descriptor_);
    // Given up even if close failed, so the destructor does not close the number again.
    descriptor_ = -1;
    return result;
}

std::optional<QByteArray> FileDescriptor::readAt(qint64 offset, qint64 size) const
{
    QByteArray bytes(size, Qt::Uninitialized);
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(descriptor_, bytes.data() + done, size_t(size - done), off_t(offset + done));
        // Interrupted by a signal before reading anything: the same range is asked for again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        done += n;
    }
    bytes.truncate(done);
    return bytes;
}

}  // namespace sys

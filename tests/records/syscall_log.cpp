// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A test-only library, preloaded (LD_PRELOAD) into a test: while the
// variable KESTRAND_SYSCALL_LOG names a file, every write(2), fsync(2),
// fdatasync(2), close(2) and unlink(2) the process makes is logged to it, one
// line each, "call<TAB>path" with the path the descriptor stands for, so the
// test can tell the order in which a row reaches the disk and its lock goes.
// The log is written with raw system calls, which it does not log itself.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

void logLine(const char* call, const char* path)
{
    const char* log = std::getenv("KESTRAND_SYSCALL_LOG");
    if (!log || !*log)
        return;
    const int saved = errno;
    char line[4200];
    const int size = std::snprintf(line, sizeof line, "%s\t%s\n", call, path);
    const long fd = ::syscall(SYS_openat, AT_FDCWD, log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::syscall(SYS_write, fd, line, size > 0 && size < int(sizeof line) ? size : 0);
        ::syscall(SYS_close, fd);
    }
    errno = saved;
}

void logDescriptor(const char* call, int descriptor)
{
    if (!std::getenv("KESTRAND_SYSCALL_LOG"))
        return;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
    char path[4096];
    const int saved = errno;
    const long length = ::syscall(SYS_readlinkat, AT_FDCWD, link, path, sizeof path - 1);
    errno = saved;
    path[length > 0 ? length : 0] = '\0';
    logLine(call, path);
}

template <typename Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* buffer, size_t count)
{
    static const auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
    logDescriptor("write", fd);
    return real(fd, buffer, count);
}

int fsync(int fd)
{
    static const auto real = next<int (*)(int)>("fsync");
    logDescriptor("fsync", fd);
    return real(fd);
}

int fdatasync(int fd)
{
    static const auto real = next<int (*)(int)>("fdatasync");
    logDescriptor("fdatasync", fd);
    return real(fd);
}

int close(int fd)
{
    static const auto real = next<int (*)(int)>("close");
    logDescriptor("close", fd);
    return real(fd);
}

int unlink(const char* path)
{
    static const auto real = next<int (*)(const char*)>("unlink");
    logLine("unlink", path);
    return real(path);
}

}  // extern "C"

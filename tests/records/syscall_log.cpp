// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A test-only library, preloaded (LD_PRELOAD) into a test: while the
// variable KESTRAND_SYSCALL_LOG names a file, every write(2), fsync(2),
// fdatasync(2), close(2), unlink(2), rename(2) and renameat(2) the process
// makes is logged to it, one line each, "call<TAB>path" with the path the
// descriptor stands for ("rename<TAB>from<TAB>to", as given, for a rename),
// so the test can tell the order in which a row or a spool file reaches the
// disk and its lock goes. The log is written with raw system calls, which it
// does not log itself.
//
// While KESTRAND_SYSCALL_KILL_AFTER names write, fsync, rename or renameat,
// the process kills itself (SIGKILL) as soon as the first such call returns:
// a writer cut off between two steps, as by a crash.

#include <cerrno>
#include <csignal>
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

// Two paths on one line, as a rename logs them.
void logPaths(const char* call, const char* from, const char* to)
{
    if (!std::getenv("KESTRAND_SYSCALL_LOG"))
        return;
    char paths[8200];
    std::snprintf(paths, sizeof paths, "%s\t%s", from, to);
    logLine(call, paths);
}

// Dies here when told to, after `call`.
void killAfter(const char* call)
{
    const char* wanted = std::getenv("KESTRAND_SYSCALL_KILL_AFTER");
    if (wanted && std::strcmp(wanted, call) == 0)
        ::syscall(SYS_kill, ::syscall(SYS_getpid), SIGKILL);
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
    const ssize_t written = real(fd, buffer, count);
    killAfter("write");
    return written;
}

int fsync(int fd)
{
    static const auto real = next<int (*)(int)>("fsync");
    logDescriptor("fsync", fd);
    const int synced = real(fd);
    killAfter("fsync");
    return synced;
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

int rename(const char* from, const char* to)
{
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    logPaths("rename", from, to);
    const int renamed = real(from, to);
    killAfter("rename");
    return renamed;
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to)
{
    static const auto real = next<int (*)(int, const char*, int, const char*)>("renameat");
    logPaths("renameat", from, to);
    const int renamed = real(fromFolder, from, toFolder, to);
    killAfter("renameat");
    return renamed;
}

}  // extern "C"

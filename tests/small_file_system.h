// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

// A real file system of 64 KiB (a tmpfs) mounted on a temporary folder, which
// a test fills up or remounts read-only to make writes fail as a full or
// read-only disk makes them fail. Mounting needs root: mounted() says whether
// it went, so a test can skip where it did not.
class SmallFileSystem {
public:
    SmallFileSystem()
    {
        const QByteArray where = QFile::encodeName(dir_.path());
        mounted_ = dir_.isValid() && ::mount("tmpfs", where.constData(), "tmpfs", 0, "size=64k,mode=0755") == 0;
    }
    ~SmallFileSystem()
    {
        if (mounted_)
            ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

    // Writes a file of its own until no byte more fits; true once the disk is full.
    bool fill()
    {
        const QByteArray name = QFile::encodeName(filePath(QStringLiteral("filler")));
        const int descriptor = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (descriptor < 0)
            return false;
        const QByteArray block(512, 'f');
        int error = 0;
        for (qsizetype size = block.size(); size > 0; size /= 2) {
            while (::write(descriptor, block.constData(), size_t(size)) == size) {}
            error = errno;
        }
        ::close(descriptor);
        return error == ENOSPC;
    }
    // Gives back the room fill() took.
    bool empty() { return QFile::remove(filePath(QStringLiteral("filler"))); }

    bool remount(bool readOnly)
    {
        const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
        return ::mount(nullptr, QFile::encodeName(dir_.path()).constData(), nullptr, flags, "size=64k") == 0;
    }

    // The faults a test makes on it, as rows of a _data() table: "fault"
    // (what cause() and clear() take), "error" (the errno a write then
    // fails with) and "reason" (the program's words for it).
    static void addFaultRows()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("reason");
        QTest::newRow("the disk full") << QStringLiteral("full") << ENOSPC << QStringLiteral("磁碟已滿");
        QTest::newRow("remounted read-only") << QStringLiteral("read-only") << EROFS << QStringLiteral("唯讀");
        QTest::newRow("the folder removed")
            << QStringLiteral("no folder") << ENOENT << QStringLiteral("資料夾已不存在");
    }
    // Makes `fault` happen to `folder` on it, or takes it back.
    bool cause(const QString& fault, const QString& folder)
    {
        if (fault == u"full")
            return fill();
        if (fault == u"read-only")
            return remount(true);
        return QDir(folder).removeRecursively();
    }
    bool clear(const QString& fault, const QString& folder)
    {
        if (fault == u"full")
            return empty();
        if (fault == u"read-only")
            return remount(false);
        return QDir().mkdir(folder);
    }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};

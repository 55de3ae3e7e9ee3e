// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "words/system_words.h"

#include <cerrno>
#include <cstring>

// Puts file kinds, errno values and durations into words that can stand inside other messages.
// Everything depends on the arguments alone: errno itself is not read here, so a caller has to
// save it before another call overwrites it.
QString SystemWords::fileKind(sys::FileKind kind)
{
    switch (kind) {
    case sys::FileKind::Regular:
        return tr("一般檔案");
    case sys::FileKind::Folder:
        return tr("資料夾");
    case sys::FileKind::Fifo:
        return tr("具名管道 FIFO");
    case sys::FileKind::CharacterDevice:
        return tr("字元裝置");
    case sys::FileKind::BlockDevice:
        return tr("區塊裝置");
    case sys::FileKind::Socket:
        return tr("socket");
    case sys::FileKind::Other:
        return tr("特殊檔案");
    }
    return QString();
}

QString SystemWords::readingReason(int error)
{
    if (error == EACCES || error == EPERM)
        return tr("沒有讀取它的權限");
    // strerror() gives bytes in the locale's encoding, hence the conversion from local 8-bit.
    return QString::fromLocal8Bit(std::strerror(error));
}

QString SystemWords::writingReason(int error)
{
    const QString system = qt_error_string(error);
    switch (error) {
    case ENOSPC:
        return tr("磁碟已滿（%1）").arg(system);
    case EDQUOT:
        return tr("已用完磁碟配額（%1）").arg(system);
    case EROFS:
        return tr("所在的檔案系統是唯讀的（%1）").arg(system);
    case EACCES:
    case EPERM:
        return tr("沒有寫入權限（%1）").arg(system);
    case ENOENT:
        return tr("所在的資料夾已不存在（%1）").arg(system);
    case ENOTCONN:
    case ESTALE:
    case EIO:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ETIMEDOUT:
        return tr("共用資料夾已斷線或無法存取（%1）").arg(system);
    // An errno without a case shows the system's words alone, with no brackets.
    default:
        return system;
    }
}

QString SystemWords::seconds(std::chrono::milliseconds duration)
{
    // Below 50 ms one decimal would round to 0.0, so 49 ms, and zero too, reads 不到 0.1 秒, while
    // 1234 ms reads 1.2 秒.
    if (duration < std::chrono::milliseconds(50))
        return tr("不到 0.1 秒");
    return tr("%1 秒").arg(QString::number(double(duration.count()) / 1000.0, 'f', 1));
}

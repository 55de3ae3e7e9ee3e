// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/passage_path.h"

#include <QCoreApplication>
#include <QFileInfo>

// Settles which file is read: an empty name gives data.txt in the program's folder, a relative one
// is completed from the current directory.
QString passagePath(const QString& given)
{
    return given.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/data.txt")
                           : QFileInfo(given).absoluteFilePath();
}

// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "practice/history_path.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace practice {

QString historyPath()
{
    // The generic location, not the application's: it is read before any
    // application object names the program.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/kestrand/practice.csv"_s;
}

bool makeHistoryFolder(const QString& path) { return QDir().mkpath(QFileInfo(path).absolutePath()); }

}  // namespace practice

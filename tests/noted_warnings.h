// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringList>
#include <QtGlobal>

// The warnings logged once noteWarnings() is installed
// (qInstallMessageHandler), as the program logs its `kestrand: ` lines, for
// a test to read and clear.
inline QStringList warnings;

inline void noteWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg)
        warnings << message;
}

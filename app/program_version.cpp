// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/program_version.h"

using namespace Qt::StringLiterals;

// Takes the version from the KESTRAND_VERSION macro, a string literal fixed when the program is
// built.
QString programVersion() { return QStringLiteral(KESTRAND_VERSION); }

QString versionText() { return u"kestrand "_s + programVersion() + u"\n"_s; }

// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The program's version, as --version prints it and each record holds it.
QString programVersion();
// What --version prints: the program's name and version.
QString versionText();

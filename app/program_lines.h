// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <cstdio>

// What the program says on a terminal, in the locale's encoding.

// One of the program's own lines: "kestrand: ", then `line`, then a line
// end, so that a line in a log says which program it came from.
void printLine(std::FILE* stream, const QString& line);
// Text as it is: the help, the version, a passage check's report.
void printText(std::FILE* stream, const QString& text);

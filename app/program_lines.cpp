// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/program_lines.h"

using namespace Qt::StringLiterals;

// Converts text to the locale's 8-bit encoding at the moment of writing; printLine adds its prefix
// and goes through printText.
void printLine(std::FILE* stream, const QString& line) { printText(stream, u"kestrand: "_s + line + u'\n'); }

void printText(std::FILE* stream, const QString& text) { std::fputs(text.toLocal8Bit().constData(), stream); }

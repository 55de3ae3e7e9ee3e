// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace records {

// One scored exam, as a line of the results file.
struct ExamRecord {
    QDateTime ended;       // when the time-out came
    QString candidate;     // name or number, as typed on the command line; may be empty
    QString passagePath;   // the passage file the exam was dealt from
    qsizetype offset = 0;  // characters of the passage skipped before the deal
    QString expected;      // the 150 characters dealt, one per cell
    QStringList answers;   // the 150 cells as scored: the answer, or "X" for a blank
    int hits = 0;
    int speed = 0;
    bool passed = false;
};

// The results file's header line, CRLF-terminated, without the byte-order
// mark the file opens with.
QByteArray csvHeader();

// One RFC 4180 row in UTF-8, CRLF-terminated. A field is quoted only when it
// holds a comma, a double quote or a line end.
//
// The expected characters go into one field as they are: the passage is
// decoded from code page 950, which maps only into the Basic Multilingual
// Plane, so each of the 150 is one code point.
//
// An answer cell may hold any text: several characters (a phrase committed
// at once, or two typed), a surrogate pair, even "|" or a line end. The 150
// cells go into one field separated by "|", with "\" written "\\" and "|"
// written "\|" inside a cell: reading left to right, "\" takes the next
// character as it is and any other "|" ends a cell, which always yields
// exactly the 150 cells.
QByteArray csvRow(const ExamRecord& record);

}  // namespace records

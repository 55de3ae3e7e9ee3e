// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/sitting_report_line.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

// A sitting's report for the centre's file: headed by the centre, the
// sitting and its room, then a line per roster candidate, by number, with
// the outcome of their last attempt (A4, as many pages as it takes). Its
// columns are the console's report table's.
class SittingReportDocument {
    Q_DECLARE_TR_FUNCTIONS(SittingReportDocument)

public:
    enum class Column { Number, Name, Outcome, Attempt, Seat, Speed, Verdict, Hits, Cells };
    static constexpr int columnCount = int(Column::Cells) + 1;

    static QString title(Column column);
    // The text of `column` for `line`.
    static QString field(const records::SittingReportLine& line, Column column);

    // The report as a PDF at `path`; false and `error` (words, naming the
    // path and why) when it cannot be written, a file there left as it was.
    // Needs a QGuiApplication (the offscreen platform will do).
    static bool writePdf(const QList<records::SittingReportLine>& lines, const QString& sitting, const QString& room,
                         const QString& centre, const QString& path, QString& error);
};

// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/sitting_report_line.h"
#include "records/sitting_state.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

// A sitting's report for the invigilator's file: the sitting (its name, its
// room, its start), how many candidates came to each outcome, and the table
// of every candidate on its roster, one line each, as the summary's document
// lays out its tables (PageTables).
class SittingReportDocument {
    Q_DECLARE_TR_FUNCTIONS(SittingReportDocument)

public:
    // The report as a PDF at `path`, headed by `centre` when one is given.
    // False and `error` (words, naming the path and why) when it cannot be
    // written; a file at `path` is then left as it was. Needs a
    // QGuiApplication (the offscreen platform will do) for its fonts.
    static bool writePdf(const records::SittingState& sitting, const QList<records::SittingReportLine>& lines,
                         const QString& centre, const QString& path, QString& error);
};

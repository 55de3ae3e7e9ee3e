// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/exam_record.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

// The summary of a set of exams as a document for the teacher's file: what it
// was made from, its figures, the speed histogram, the table of its
// candidates, one line each, and while they are few (500 at most) the table
// of its exams: a centre's year is a page or two, not thousands.
class SummaryDocument {
    Q_DECLARE_TR_FUNCTIONS(SummaryDocument)

public:
    // The summary of `records` (what the filter shows) as a PDF at `path`: headed by `centre` when one is given,
    // whose name then stands for the servers among the sources (a file is still named); sources, filter in words, pass
    // rate, median, the band counts, the histogram, the candidates' table, one line each, in the order each first
    // appears, and the exams' while there are 500 at most (A4, as many pages as the tables need).
    // False and `error` (words, naming the path and why) when it cannot be written; a file at `path` is then left
    // as it was. Needs a QApplication (the histogram is a widget's), on any platform (the offscreen one too).
    static bool writePdf(const QList<records::ExamRecord>& records, const QStringList& sources, const QString& centre,
                         const QString& filterText, const QString& path, QString& error);
};

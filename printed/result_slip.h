// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCoreApplication>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

namespace records {
struct ExamRecord;
}

// An exam's result slip, one A4 page for the candidate to sign and hand in:
// headed by the centre's name when one is configured, who sat it, where and when, the passage, the scored board with
// every wrong cell marked in red and by a heavy frame that a black-and-white printer keeps, the right cells, the speed
// and the verdict, the record's notes, and lines for the candidate's and the invigilator's signatures. Laid out in
// proportion to the page, so any device and resolution gives the same page.
// Needs a QGuiApplication (the offscreen platform will do) for its fonts.
class ResultSlip {
    Q_DECLARE_TR_FUNCTIONS(ResultSlip)

public:
    // Paints the record's slip on one A4 page of `device` (QPrinter or QPdfWriter), page rect in device pixels,
    // headed by `centre` (empty: the program's name).
    static void paint(QPainter& painter, const QRectF& page, const records::ExamRecord& record, const QString& centre);
    // Writes each record's slip, one A4 page each, headed by `centre`, to a PDF at `path`; false and `error` (words,
    // naming the path and why) when it cannot be written.
    static bool writePdf(const QList<records::ExamRecord>& records, const QString& centre, const QString& path,
                         QString& error);

    // Where paint() puts the answer of board cell `cell` (0 to 149) on `page`:
    // the cell's box, its frame included.
    static QRectF answerArea(const QRectF& page, int cell);
};

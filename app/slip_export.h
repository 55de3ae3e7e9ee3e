// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCoreApplication>
#include <QString>

// kestrand --slip: the record of one exam found by its id in a results file
// or server, and its slip written to a PDF, for an invigilator who prints
// the slips after the room has gone. Needs a QGuiApplication (the offscreen
// platform will do) for the slip's fonts.
class SlipExport {
    Q_DECLARE_TR_FUNCTIONS(SlipExport)

public:
    // `examId` is in the records' form (isExamIdField); the work is done here.
    // The slip is headed by `centre` (empty: the program's name).
    SlipExport(const QString& source, const QString& examId, const QString& pdfPath, const QString& centre);

    // Whether the slip was written.
    bool written() const { return written_; }
    // One line for standard output once written, else for standard error:
    // why not, naming the source or the PDF.
    QString report() const { return report_; }

private:
    bool written_ = false;
    QString report_;
};

// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/exam_record.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtPlugin>

#include <memory>

class QWidget;

// What the summary plug-in (summary.so, summary/ and with it Qt Charts)
// makes of a class's records for kestrand --summary, so that an exam's run
// never maps Qt Charts. Both need a QApplication.
class SummaryMaker {
public:
    virtual ~SummaryMaker() = default;

    // The summary window (SummaryWindow) over `records`, read from `sources`
    // without their boards, `counts` of them from each in turn; `notes` says
    // what of the sources could not be read, one line each. `centre`, the
    // centre's name (empty: none), heads it and what it exports.
    virtual std::unique_ptr<QWidget> window(QList<records::ExamRecord> records, const QStringList& sources,
                                            const QList<qsizetype>& counts, const QStringList& notes,
                                            const QString& centre) = 0;
    // The summary of all of `records` as a PDF at `path`, headed by `centre`,
    // on any platform (the offscreen one too): false, `error` naming the file
    // and why, when it cannot be written.
    virtual bool writePdf(QList<records::ExamRecord> records, const QStringList& sources, const QString& centre,
                          const QString& path, QString& error) = 0;
};

#define KESTRAND_SUMMARY_MAKER_IID "io.github.kestrand.SummaryMaker/3"
Q_DECLARE_INTERFACE(SummaryMaker, KESTRAND_SUMMARY_MAKER_IID)

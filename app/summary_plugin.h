// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/summary_maker.h"

#include <QObject>

// The summary plug-in (summary.so): the summary window and its PDF from
// summary/, and with them Qt Charts.
class SummaryPlugin : public QObject, public SummaryMaker {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KESTRAND_SUMMARY_MAKER_IID FILE "plugin.json")
    Q_INTERFACES(SummaryMaker)

public:
    std::unique_ptr<QWidget> window(QList<records::ExamRecord> records, const QStringList& sources,
                                    const QList<qsizetype>& counts, const QStringList& notes,
                                    const QString& centre) override;
    bool writePdf(QList<records::ExamRecord> records, const QStringList& sources, const QString& centre,
                  const QString& path, QString& error) override;
};

// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/summary_plugin.h"

#include "summary/summary_document.h"
#include "summary/summary_filter.h"
#include "summary/summary_model.h"
#include "summary/summary_window.h"

// Passes a caller's exam records on to the summary code, either wrapped in a window that the
// caller then owns or written directly to a PDF.
std::unique_ptr<QWidget> SummaryPlugin::window(QList<records::ExamRecord> records, const QStringList& sources,
                                               const QList<qsizetype>& counts, const QStringList& notes,
                                               const QString& centre)
{
    // SummaryWindow takes the notes before the counts, the reverse of this method's own
    // parameters.
    auto window = std::make_unique<SummaryWindow>(std::move(records), sources, notes, counts);
    window->setCentre(centre);
    return window;
}

bool SummaryPlugin::writePdf(QList<records::ExamRecord> records, const QStringList& sources, const QString& centre,
                             const QString& path, QString& error)
{
    // `records` is moved from here on, so the document below must take its list from the model.
    SummaryModel model(std::move(records));
    const SummaryFilter everything(model);
    return SummaryDocument::writePdf(model.records(), sources, centre, everything.description(), path, error);
}

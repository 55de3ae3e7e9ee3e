// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/summary_plugin.h"

#include "summary/summary_document.h"
#include "summary/summary_filter.h"
#include "summary/summary_model.h"
#include "summary/summary_window.h"

std::unique_ptr<QWidget> SummaryPlugin::window(QList<records::ExamRecord> records, const QStringList& sources,
                                               const QList<qsizetype>& counts, const QStringList& notes)
{
    return std::make_unique<SummaryWindow>(std::move(records), sources, notes, counts);
}

bool SummaryPlugin::writePdf(QList<records::ExamRecord> records, const QStringList& sources, const QString& path,
                             QString& error)
{
    SummaryModel model(std::move(records));
    const SummaryFilter everything(model);
    return SummaryDocument::writePdf(model.records(), sources, everything.description(), path, error);
}

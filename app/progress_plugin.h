// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/progress_maker.h"

#include <QObject>

// The progress plug-in (progress.so): the progress window from progress/,
// and with it Qt Charts.
class ProgressPlugin : public QObject, public ProgressMaker {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KESTRAND_PROGRESS_MAKER_IID FILE "plugin.json")
    Q_INTERFACES(ProgressMaker)

public:
    std::unique_ptr<QWidget> window(QList<records::ExamRecord> runs, const QString& source,
                                    const QStringList& notes) override;
};

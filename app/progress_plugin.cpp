// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/progress_plugin.h"

#include "progress/progress_window.h"

// Moves the runs into a new ProgressWindow, which the caller owns and sees only as a QWidget.
std::unique_ptr<QWidget> ProgressPlugin::window(QList<records::ExamRecord> runs, const QString& source,
                                                const QStringList& notes)
{
    return std::make_unique<ProgressWindow>(std::move(runs), source, notes);
}

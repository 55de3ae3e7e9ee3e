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

// What the progress plug-in (progress.so, progress/ and with it Qt Charts)
// makes of a practice history, for kestrand --progress and a practice
// window's 進度, so that a practice run maps Qt Charts only once asked.
// Needs a QApplication.
class ProgressMaker {
public:
    virtual ~ProgressMaker() = default;
    // The progress window (ProgressWindow) over `runs`, read with their boards
    // from `source`; `notes` says what of it could not be read.
    virtual std::unique_ptr<QWidget> window(QList<records::ExamRecord> runs, const QString& source,
                                            const QStringList& notes) = 0;
};

#define KESTRAND_PROGRESS_MAKER_IID "io.github.kestrand.ProgressMaker/1"
Q_DECLARE_INTERFACE(ProgressMaker, KESTRAND_PROGRESS_MAKER_IID)

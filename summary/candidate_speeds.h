// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/exam_record.h"

#include <QChartView>
#include <QList>
#include <QString>

// One candidate's speed over time: each completed exam at its start, joined
// in order, with the pass mark across. Its series carry object names
// ("speeds", "passMark") by which tests find them. Needs a QApplication, on
// any platform (the offscreen one too).
class CandidateSpeeds : public QChartView {
    Q_OBJECT
public:
    explicit CandidateSpeeds(QWidget* parent = nullptr);

    using QChartView::show;
    // One candidate's completed exams: speed against start time, with the pass mark; empty name: nothing shown.
    // Exams of other candidates, and abandoned ones, are left out.
    void show(const QString& candidate, const QList<const records::ExamRecord*>& exams);
};

// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/exam_record.h"

#include <QChartView>
#include <QList>
#include <QString>

class QDateTimeAxis;
class QLineSeries;
class QStandardItemModel;
class QValueAxis;

// One candidate's speed over time: each completed exam at its start, joined
// in order, with the pass mark across. The chart is made once; each
// candidate given fills its table of exams (start and speed, one row each),
// which a model mapper feeds to the line. Its series carry object names
// ("speeds", "passMark") by which tests find them. Needs a QApplication, on
// any platform (the offscreen one too).
class CandidateSpeeds : public QChartView {
    Q_OBJECT
public:
    explicit CandidateSpeeds(QWidget* parent = nullptr);

    // Charts the completed exams of `candidate` among `exams`: speed against
    // start time, with the pass mark; exams of other candidates, and
    // abandoned ones, are left out. With an empty name, or no such exam, the
    // chart is a sentence alone: no series, axis or legend is drawn.
    void setCandidate(const QString& candidate, const QList<const records::ExamRecord*>& exams);
    // The same for every completed run among `runs`, whoever sat it (one
    // candidate's practice history): titled `title`, its %1 the count
    // charted, or `none` when there is none.
    void setRuns(const QList<const records::ExamRecord*>& runs, const QString& none, const QString& title);

private:
    // The series, their axes and the legend drawn, or hidden.
    void showSeries(bool shown);

    QStandardItemModel* exams_;
    QLineSeries* speeds_;
    QLineSeries* passMark_;
    QDateTimeAxis* xAxis_;
    QValueAxis* yAxis_;
};

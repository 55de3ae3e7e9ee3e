// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/exam_record.h"

#include <QList>
#include <QWidget>

class CandidateSpeeds;
class QComboBox;
class QDateEdit;
class QLabel;
class ReviewView;

// A candidate's practice runs over weeks: the filters (a passage, "passage";
// the first and last day, "from" and "to"), the figures ("figures": the runs,
// the best speed, the median of the last ten, the pass mark and how often it
// was reached), each completed run's speed against its start ("speeds", the
// summary's CandidateSpeeds) and the characters missed most often with their
// codes ("mostMissed", a ReviewView). Every part is reached by Tab.
class ProgressWindow : public QWidget {
    Q_OBJECT
public:
    // `runs` with their boards, as read from `source`; `notes` says what of
    // it could not be read, one line each.
    ProgressWindow(QList<records::ExamRecord> runs, const QString& source, const QStringList& notes,
                   QWidget* parent = nullptr);

    // How many characters the most-missed list holds at most.
    static constexpr int mostMissedShown = 50;

private:
    void refilter();

    QList<records::ExamRecord> runs_;
    QComboBox* passage_;
    QDateEdit* from_;
    QDateEdit* to_;
    QLabel* figures_;
    CandidateSpeeds* speeds_;
    ReviewView* mostMissed_;
};

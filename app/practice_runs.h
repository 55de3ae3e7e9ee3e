// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "practice/missed_characters.h"

#include <QObject>
#include <QString>

#include <memory>

class ExamWindow;

namespace exam {
class Exam;
}  // namespace exam

// A practice window's own actions: 練習錯字, a run dealt from the passage's
// stretches that hold the most of what the history at `history` missed, and
// 進度, the progress window over that history (from the progress plug-in).
// Every other start draws its stretch as an exam does.
class PracticeRuns : public QObject {
    Q_OBJECT
public:
    PracticeRuns(exam::Exam& exam, ExamWindow& window, QString history);
    ~PracticeRuns() override;

private:
    void startWeakest();
    void openProgress();

    exam::Exam& exam_;
    ExamWindow& window_;
    QString history_;
    bool weakestNext_ = false;  // the next start deals from missed_
    QList<practice::MissedCharacter> missed_;
    std::unique_ptr<QWidget> progress_;
};

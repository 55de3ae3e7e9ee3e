// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "practice/missed_characters.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QLabel;
class QTableView;
class ReviewModel;

// Missed characters under a heading, with a check box for each kind of
// input code: the review of a practice run beside its scored board, and the
// progress window's characters missed most often. The codes checked are the
// candidate's choice, remembered (CodeChoice). Its parts carry object names
// ("reviewHeading", "reviewTable", "code cangjie", "code quick", "code
// zhuyin", "code jyutping") by which tests find them; every one is reached by
// Tab, and the table's rows by the arrow keys.
class ReviewView : public QWidget {
    Q_OBJECT
public:
    // `heading` names the list; `empty` is said when there is nothing in it.
    ReviewView(const QString& heading, const QString& empty, QWidget* parent = nullptr);

    void setMissed(QList<practice::MissedCharacter> missed);
    // Back to nothing shown, saying `empty`.
    void clear(const QString& empty);
    const ReviewModel& model() const { return *model_; }

private:
    void chooseCodes();

    ReviewModel* model_;
    QLabel* heading_;
    QLabel* note_;  // the count missed, or `empty`
    QTableView* table_;
    std::array<QCheckBox*, 4> codeBoxes_{};
    QString headingText_;
};

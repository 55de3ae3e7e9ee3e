// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "input_codes/code_kind.h"
#include "practice/missed_characters.h"

#include <QAbstractTableModel>
#include <QList>

// Missed characters as a table: the character, the times it was missed,
// what was typed instead, then each chosen input code. Each row's first cell
// describes the whole row to a screen reader (Qt::AccessibleTextRole), the
// character said with its codes.
class ReviewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Character, Times, Typed, FirstCode };

    explicit ReviewModel(QObject* parent = nullptr);

    void setMissed(QList<practice::MissedCharacter> missed);
    const QList<practice::MissedCharacter>& missed() const { return missed_; }
    void setCodeKinds(QList<input_codes::CodeKind> kinds);
    const QList<input_codes::CodeKind>& codeKinds() const { return kinds_; }

    // What the candidate typed in a missed character's place: each wrong
    // answer in 「」, then the blanks.
    static QString typedInstead(const practice::MissedCharacter& missed);
    // One row in words, as a screen reader says it.
    QString rowText(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<practice::MissedCharacter> missed_;
    QList<input_codes::CodeKind> kinds_;
};

// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/candidate_results.h"

#include <QAbstractTableModel>
#include <QList>

// A summary's candidates as a table, one row each: the candidate, the exams
// they sat, their best speed, when their latest exam started and what it
// gave, and whether they passed. SortRole gives numbers as numbers and times
// as times, and nothing where a candidate has no figure (no completed exam).
class CandidateModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Column { Candidate, Exams, BestSpeed, Latest, LatestResult, Verdict };
    static constexpr int columns = int(Column::Verdict) + 1;
    static constexpr int SortRole = Qt::UserRole;
    // The candidate's name as their records hold it, in every column.
    static constexpr int NameRole = Qt::UserRole + 1;

    explicit CandidateModel(QObject* parent = nullptr);

    // The candidates of `records` in place of those shown before; the
    // records must outlive the model's use of them.
    void setRecords(const QList<const records::ExamRecord*>& records);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString text(const records::CandidateResult& result, Column column) const;

    QList<records::CandidateResult> results_;
};

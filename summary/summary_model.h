// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/exam_record.h"

#include <QAbstractTableModel>
#include <QList>

// The exams of a summary as a table, one row per record in the order given:
// candidate, seat, start, speed, right cells, verdict, status, notes. Every
// cell is worked out when it is asked for, so a file of a year's exams costs
// its records and nothing per row besides. SortRole gives numbers as numbers
// and times as times, and nothing for a cell with no figure (the speed of an
// exam not completed).
class SummaryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Column { Candidate, Seat, Started, Speed, Hits, Verdict, Status, Notes };
    static constexpr int columns = int(Column::Notes) + 1;
    static constexpr int SortRole = Qt::UserRole;

    explicit SummaryModel(QList<records::ExamRecord> records, QObject* parent = nullptr);

    const records::ExamRecord& record(int row) const { return records_[row]; }
    const QList<records::ExamRecord>& records() const { return records_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString text(const records::ExamRecord& record, Column column) const;

    QList<records::ExamRecord> records_;
};

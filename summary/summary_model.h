// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/exam_record.h"

#include <QAbstractTableModel>
#include <QList>

// The exams of a summary as a table, one row per record in the order given:
// candidate, seat, start, speed, right cells, verdict, status, notes, and
// for the records of several sources the source. Every
// cell is worked out when it is asked for, so a file of a year's exams costs
// its records and nothing per row besides. SortRole gives numbers as numbers
// and times as times, and nothing for a cell with no figure (the speed of an
// exam not completed).
class SummaryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Source is there only for the records of several sources (setSources()).
    enum class Column { Candidate, Seat, Started, Speed, Hits, Verdict, Status, Notes, Source };
    // The columns every summary has, Source left out.
    static constexpr int columns = int(Column::Notes) + 1;
    static constexpr int SortRole = Qt::UserRole;

    explicit SummaryModel(QList<records::ExamRecord> records, QObject* parent = nullptr);

    const records::ExamRecord& record(int row) const { return records_[row]; }
    const QList<records::ExamRecord>& records() const { return records_; }

    // The records came `counts` from each source in turn, named `names`:
    // with two or more, the Source column names each record's.
    void setSources(const QStringList& names, const QList<qsizetype>& counts);
    // Other records, of other sources, in place of these.
    void setRecords(QList<records::ExamRecord> records, const QStringList& names, const QList<qsizetype>& counts);
    bool hasSourceColumn() const { return sourceNames_.size() > 1; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString text(const records::ExamRecord& record, Column column) const;

    void assignSources(const QStringList& names, const QList<qsizetype>& counts);
    // The name of the source of the record at `row`.
    QString sourceOf(int row) const;

    QList<records::ExamRecord> records_;
    QStringList sourceNames_;
    QList<qsizetype> sourceEnds_;  // the row after each source's last, in order
};

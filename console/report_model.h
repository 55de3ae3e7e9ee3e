// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/sitting_report_line.h"

#include <QAbstractTableModel>
#include <QList>

// The sitting's report: a row per roster candidate, by number, as the
// server accounts for them.
class ReportModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // Cells has to stay last, because columnTotal is worked out from it: Number is 0 and Cells is
    // 8, so the total is 8 + 1 = 9. A column put after it would not be counted.
    enum class Column { Number, Name, Outcome, Attempt, Seat, Speed, Verdict, Hits, Cells };
    static constexpr int columnTotal = int(Column::Cells) + 1;

    explicit ReportModel(QObject* parent = nullptr);

    void setLines(QList<records::SittingReportLine> lines);
    // A reference to the model's own list, good only while the model lives.
    const QList<records::SittingReportLine>& lines() const { return lines_; }
    // Static, as is title(), so a line can be put into words without a model.
    static QString field(const records::SittingReportLine& line, Column column);
    static QString title(Column column);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<records::SittingReportLine> lines_;
};

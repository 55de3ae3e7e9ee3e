// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "console/report_model.h"

#include "words/result_words.h"

// Shows a sitting's report as a flat, read-only table, one row to a line and one column to a
// Column value. setLines() replaces all the rows at once; a view then asks data() and
// headerData(), which cast the column's position to Column and take the words from field() and
// title(). The enumerators therefore have to run from 0 in the order shown.
ReportModel::ReportModel(QObject* parent) : QAbstractTableModel(parent) {}

// The swap sits between the reset calls because the number of rows may change; views then drop
// their old indexes and selection.
void ReportModel::setLines(QList<records::SittingReportLine> lines)
{
    beginResetModel();
    lines_ = std::move(lines);
    endResetModel();
}

QString ReportModel::field(const records::SittingReportLine& line, Column column)
{
    // A missing value gives an empty cell, while a real 0 is shown as "0".
    const auto number = [](const std::optional<int>& value) { return value ? QString::number(*value) : QString(); };
    switch (column) {
    case Column::Number:
        return line.number;
    case Column::Name:
        return line.name;
    case Column::Outcome:
        return ResultWords::sittingOutcome(line.outcome);
    case Column::Attempt:
        return line.attempt > 0 ? QString::number(line.attempt) : QString();
    case Column::Seat:
        return line.seat;
    case Column::Speed:
        return number(line.speed);
    case Column::Verdict:
        return line.passed ? ResultWords::verdict(*line.passed) : QString();
    case Column::Hits:
        return number(line.hits);
    // Tests whether hits is there, not its size: a result of 0 hits still leaves this cell empty.
    case Column::Cells:
        // The last progress matters only where no result came.
        return line.hits ? QString() : number(line.cells);
    }
    return QString();
}

QString ReportModel::title(Column column)
{
    switch (column) {
    case Column::Number:
        return tr("准考證號");
    case Column::Name:
        return tr("姓名");
    case Column::Outcome:
        return tr("結果");
    case Column::Attempt:
        return tr("第幾次");
    case Column::Seat:
        return tr("座位");
    case Column::Speed:
        return tr("每分鐘字數");
    case Column::Verdict:
        return tr("評定");
    case Column::Hits:
        return tr("正確字數");
    case Column::Cells:
        return tr("最後進度（格）");
    }
    return QString();
}

// A valid parent is a cell, and cells have no children.
int ReportModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(lines_.size()); }

int ReportModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columnTotal; }

QVariant ReportModel::data(const QModelIndex& index, int role) const
{
    // A screen reader gets the same text as the screen.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return QVariant();
    return field(lines_[index.row()], Column(index.column()));
}

QVariant ReportModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    return title(Column(section));
}

// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "console/report_model.h"

ReportModel::ReportModel(QObject* parent) : QAbstractTableModel(parent) {}

void ReportModel::setLines(QList<records::SittingReportLine> lines)
{
    beginResetModel();
    lines_ = std::move(lines);
    endResetModel();
}

int ReportModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(lines_.size()); }

int ReportModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : SittingReportDocument::columnCount;
}

QVariant ReportModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return QVariant();
    return SittingReportDocument::field(lines_[index.row()], SittingReportDocument::Column(index.column()));
}

QVariant ReportModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    return SittingReportDocument::title(SittingReportDocument::Column(section));
}

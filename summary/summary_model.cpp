// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "summary/summary_model.h"

#include "words/result_words.h"

#include <algorithm>

using Status = records::ExamRecord::Status;

// Serves a list of exam records as a table, holding beside them only the sources' names and the
// row at which each source's records end. data() finds the row's record and has text() word the
// cell, or for SortRole hands out a typed value where text would sort wrongly. Replacing records
// or sources goes through a model reset, after which references taken from record() before new
// records came no longer hold.
SummaryModel::SummaryModel(QList<records::ExamRecord> records, QObject* parent)
    : QAbstractTableModel(parent), records_(std::move(records))
{
}

// A flat table: a valid parent is a cell, and cells have no children.
int SummaryModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(records_.size()); }

int SummaryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns + (hasSourceColumn() ? 1 : 0);
}

void SummaryModel::setSources(const QStringList& names, const QList<qsizetype>& counts)
{
    // A full reset, since going from one source to two also takes the columns from 8 to 9.
    beginResetModel();
    assignSources(names, counts);
    endResetModel();
}

void SummaryModel::assignSources(const QStringList& names, const QList<qsizetype>& counts)
{
    sourceNames_ = names;
    sourceEnds_.clear();
    // Running totals: counts of 3, 0 and 2 become the ends 3, 3 and 5.
    qsizetype end = 0;
    for (const qsizetype count : counts)
        sourceEnds_.append(end += count);
}

void SummaryModel::setRecords(QList<records::ExamRecord> records, const QStringList& names,
                              const QList<qsizetype>& counts)
{
    beginResetModel();
    records_ = std::move(records);
    assignSources(names, counts);
    endResetModel();
}

QString SummaryModel::sourceOf(int row) const
{
    // The first end greater than the row belongs to its source. With ends 3, 3 and 5, row 2 gives
    // source 0 and row 3 gives source 2, passing over the empty one; lower_bound would give row 3
    // to source 0. An index past the names yields an empty string.
    const auto end = std::upper_bound(sourceEnds_.cbegin(), sourceEnds_.cend(), qsizetype(row));
    const qsizetype source = end - sourceEnds_.cbegin();
    return source < sourceNames_.size() ? sourceNames_[source] : QString();
}

QString SummaryModel::text(const records::ExamRecord& record, Column column) const
{
    switch (column) {
    case Column::Candidate:
        return record.candidate;
    case Column::Seat:
        return record.seat;
    case Column::Started:
        // In the zone the machine kept it in, as the results file says it.
        return record.started.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case Column::Speed:
        // Only a completed exam's speed counts: another's is no figure to compare.
        return record.status == Status::Completed ? QString::number(record.speed) : QString();
    case Column::Hits:
        return QString::number(record.hits);
    case Column::Verdict:
        // Only a completed exam has one; the status says why another has none.
        return record.status == Status::Completed ? ResultWords::verdict(record.passed) : QString();
    case Column::Status:
        return ResultWords::status(record.status);
    case Column::Notes:
        return record.notes;
    case Column::Source:
        // The row is worked out from the record's address, so text() must be given an element of
        // records_ itself, as data() does, and never a copy.
        return sourceOf(int(&record - records_.constData()));
    }
    return QString();
}

QVariant SummaryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= records_.size())
        return {};
    const records::ExamRecord& record = records_[index.row()];
    const auto column = Column(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return text(record, column);
    case Qt::ToolTipRole:
        // Notes may run long; the cell shows their start.
        return column == Column::Notes && !record.notes.isEmpty() ? QVariant(record.notes) : QVariant();
    case Qt::TextAlignmentRole:
        if (column == Column::Speed || column == Column::Hits)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case SortRole:
        // Hits stay a number because as text 10 would sort before 9. The invalid value for an exam
        // not completed is what SummaryFilter::lessThan() looks for to put it last.
        switch (column) {
        case Column::Started:
            return record.started;
        case Column::Speed:
            return record.status == Status::Completed ? QVariant(record.speed) : QVariant();
        case Column::Hits:
            return record.hits;
        default:
            return text(record, column);
        }
    default:
        return {};
    }
}

QVariant SummaryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The section is checked against columnCount() before it is cast to a Column, so the source
    // heading is given only while that column exists. Row headers and other roles get the base
    // class's answer.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (Column(section)) {
    case Column::Candidate:
        return tr("考生");
    case Column::Seat:
        return tr("座位");
    case Column::Started:
        return tr("開始時間");
    case Column::Speed:
        return tr("每分鐘字數");
    case Column::Hits:
        return tr("正確字數");
    case Column::Verdict:
        return tr("評定");
    case Column::Status:
        return tr("狀態");
    case Column::Notes:
        return tr("備註");
    case Column::Source:
        return tr("來源");
    }
    return {};
}

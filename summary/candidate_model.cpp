// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "summary/candidate_model.h"

#include "words/result_words.h"

using Status = records::ExamRecord::Status;

CandidateModel::CandidateModel(QObject* parent) : QAbstractTableModel(parent) {}

// Rebuilds the rows inside a model reset, so that attached views drop the indexes they held into
// the old results.
void CandidateModel::setRecords(const QList<const records::ExamRecord*>& records)
{
    beginResetModel();
    results_ = records::candidateResults(records);
    endResetModel();
}

// A valid parent is a cell, and a table's cells have no children.
int CandidateModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(results_.size()); }

int CandidateModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns; }

QString CandidateModel::text(const records::CandidateResult& result, Column column) const
{
    switch (column) {
    case Column::Candidate:
        // The placeholder is for display only: NameRole still gives the empty name.
        return result.candidate.isEmpty() ? tr("（未填）") : result.candidate;
    case Column::Exams:
        return QString::number(result.exams);
    case Column::BestSpeed:
        // Blank rather than 0 when there is no best speed.
        return result.bestSpeed ? QString::number(*result.bestSpeed) : QString();
    case Column::Latest:
        // In the zone the machine kept it in, as the exams' table shows it.
        return result.latest->started.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    // The latest exam may be unfinished while an earlier one was completed: this column then shows
    // a status, and the verdict beside it is still filled.
    case Column::LatestResult:
        // A completed exam's speed, else why it has none.
        return result.latest->status == Status::Completed ? tr("每分鐘 %1 字").arg(result.latest->speed)
                                                          : ResultWords::status(result.latest->status);
    case Column::Verdict:
        // Only a candidate with a completed exam has one.
        return result.completed > 0 ? ResultWords::verdict(result.passed) : QString();
    }
    return QString();
}

QVariant CandidateModel::data(const QModelIndex& index, int role) const
{
    // Rows count from 0, so with 3 results row 3 is already past the end.
    if (!index.isValid() || index.row() >= results_.size())
        return {};
    const records::CandidateResult& result = results_[index.row()];
    const auto column = Column(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return text(result, column);
    case NameRole:
        return result.candidate;
    case Qt::TextAlignmentRole:
        if (column == Column::Exams || column == Column::BestSpeed)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    // Numbers go out as numbers because text would put "100" before "95".
    case SortRole:
        switch (column) {
        case Column::Exams:
            return result.exams;
        case Column::BestSpeed:
            return result.bestSpeed ? QVariant(*result.bestSpeed) : QVariant();
        case Column::Latest:
            // Compared as moments, not as the clock times shown: 09:00 at UTC+8 sorts before 02:00
            // UTC, being 01:00 UTC.
            return result.latest->started;
        default:
            // The name, latest result and verdict sort by the words displayed, so a nameless
            // candidate sorts by the placeholder.
            return text(result, column);
        }
    default:
        return {};
    }
}

QVariant CandidateModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The range check comes before the cast to Column below. Row headers fall to the base class,
    // which numbers them from 1.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columns)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (Column(section)) {
    case Column::Candidate:
        return tr("考生");
    case Column::Exams:
        return tr("考試場數");
    case Column::BestSpeed:
        return tr("最佳速度");
    case Column::Latest:
        return tr("最近一場");
    case Column::LatestResult:
        return tr("最近成績");
    case Column::Verdict:
        return tr("評定");
    }
    return {};
}

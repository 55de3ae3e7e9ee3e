// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "summary/summary_filter.h"

#include "records/exam_record.h"
#include "summary/summary_model.h"
#include "words/result_words.h"

using Status = records::ExamRecord::Status;

// Narrows and orders the rows of a SummaryModel. Each setter stores its criterion and, if the
// value differs, calls refilter(), which has filterAcceptsRow() judge the rows again and then
// emits shownChanged(). A row must meet all the criteria set. shownRecords() gives the outcome as
// records, description() the criteria as words. The model is held by reference, so it must outlive
// any use of the filter.
SummaryFilter::SummaryFilter(SummaryModel& model, QObject* parent) : QSortFilterProxyModel(parent), model_(model)
{
    setSourceModel(&model);
    setSortRole(SummaryModel::SortRole);
    // A reset brings other records without passing through refilter(), so it is announced here.
    // Connected after setSourceModel(), this runs after the proxy's own handling of the reset, and
    // listeners find the new rows.
    connect(&model, &QAbstractItemModel::modelReset, this, &SummaryFilter::shownChanged);
}

void SummaryFilter::setText(const QString& text)
{
    // Spaces around the text don't count, so typing one at the end filters nothing again.
    const QString trimmed = text.trimmed();
    if (trimmed == text_)
        return;
    text_ = trimmed;
    refilter();
}

void SummaryFilter::setOutcome(Outcome outcome)
{
    if (outcome == outcome_)
        return;
    outcome_ = outcome;
    refilter();
}

void SummaryFilter::setNotedOnly(bool notedOnly)
{
    if (notedOnly == notedOnly_)
        return;
    notedOnly_ = notedOnly;
    refilter();
}

void SummaryFilter::setDays(std::optional<QDate> first, std::optional<QDate> last)
{
    if (first == first_ && last == last_)
        return;
    first_ = first;
    last_ = last;
    refilter();
}

void SummaryFilter::refilter()
{
    // Before the signal: a listener that calls shownRecords() must find the new rows.
    invalidateFilter();
    emit shownChanged();
}

QString SummaryFilter::outcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::All:
        return tr("全部");
    case Outcome::Passed:
        return ResultWords::verdict(true);
    case Outcome::Failed:
        return ResultWords::verdict(false);
    case Outcome::Abandoned:
        return ResultWords::status(Status::Abandoned);
    case Outcome::Interrupted:
        return ResultWords::status(Status::Interrupted);
    }
    return QString();
}

QString SummaryFilter::description() const
{
    QStringList parts;
    if (!text_.isEmpty())
        parts.append(tr("考生、座位或備註含「%1」").arg(text_));
    if (outcome_ != Outcome::All)
        parts.append(tr("只看%1").arg(outcomeName(outcome_)));
    if (notedOnly_)
        parts.append(tr("只看有備註的考試"));
    if (first_ || last_) {
        const QString first = first_ ? first_->toString(Qt::ISODate) : tr("最早");
        const QString last = last_ ? last_->toString(Qt::ISODate) : tr("最晚");
        parts.append(tr("開始日期 %1 至 %2").arg(first, last));
    }
    return parts.isEmpty() ? tr("全部的考試") : parts.join(tr("；"));
}

QList<const records::ExamRecord*> SummaryFilter::shownRecords() const
{
    QList<const records::ExamRecord*> shown;
    const int rows = rowCount();
    shown.reserve(rows);
    // Proxy rows are in the filtered and sorted order, so each is mapped back to the model's row.
    // The pointers lead into the model's own list and hold only until its records are replaced.
    for (int row = 0; row < rows; ++row)
        shown.append(&model_.record(mapToSource(index(row, 0)).row()));
    return shown;
}

bool SummaryFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    const records::ExamRecord& record = model_.record(sourceRow);
    switch (outcome_) {
    case Outcome::All:
        break;
    case Outcome::Passed:
        // An exam not completed is neither passed nor failed, whatever its passed flag says.
        if (record.status != Status::Completed || !record.passed)
            return false;
        break;
    case Outcome::Failed:
        if (record.status != Status::Completed || record.passed)
            return false;
        break;
    case Outcome::Abandoned:
        if (record.status != Status::Abandoned)
            return false;
        break;
    case Outcome::Interrupted:
        if (record.status != Status::Interrupted)
            return false;
        break;
    }
    if (notedOnly_ && record.notes.isEmpty())
        return false;
    // The day as the machine that held the exam saw it.
    const QDate day = record.started.date();
    // A missing bound leaves its side open; the same day as both bounds shows that day alone.
    if ((first_ && day < *first_) || (last_ && day > *last_))
        return false;
    if (text_.isEmpty())
        return true;
    return record.candidate.contains(text_, Qt::CaseInsensitive) || record.seat.contains(text_, Qt::CaseInsensitive)
           || record.notes.contains(text_, Qt::CaseInsensitive);
}

bool SummaryFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // SortRole gives an invalid value for a speed that doesn't count. With 40 and none, ascending
    // makes lessThan(40, none) true and descending makes lessThan(none, 40) true: 40 comes first
    // both times.
    const bool leftNone = !left.data(sortRole()).isValid();
    const bool rightNone = !right.data(sortRole()).isValid();
    // A descending sort puts `left` first when lessThan(right, left) holds.
    if (leftNone != rightNone)
        return sortOrder() == Qt::AscendingOrder ? rightNone : leftNone;
    return QSortFilterProxyModel::lessThan(left, right);
}

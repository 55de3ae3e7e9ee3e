// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDate>
#include <QList>
#include <QSortFilterProxyModel>

#include <optional>

namespace records {
struct ExamRecord;
}  // namespace records

class SummaryModel;

// Which of a summary's exams are shown, and in what order: a text found in
// the candidate, the seat or the notes; one verdict or status; only those
// with notes, the exams an invigilator looks at first; the days the exams
// started on. Sorted by SummaryModel::SortRole.
class SummaryFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    enum class Outcome { All, Passed, Failed, Abandoned, Interrupted };

    explicit SummaryFilter(SummaryModel& model, QObject* parent = nullptr);

    // Empty: any text.
    void setText(const QString& text);
    void setOutcome(Outcome outcome);
    // Only the exams whose records hold notes, or every exam.
    void setNotedOnly(bool notedOnly);
    // Both days included; nothing: every day.
    void setDays(std::optional<QDate> first, std::optional<QDate> last);

    // An outcome as the window offers it.
    static QString outcomeName(Outcome outcome);
    // What is shown, in words, as the summary's PDF says it.
    QString description() const;

    // The shown exams, in the order shown.
    QList<const records::ExamRecord*> shownRecords() const;

signals:
    // Another set of exams is shown (not merely another order).
    void shownChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    // A cell with nothing to sort by comes after the others, in either order.
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    void refilter();

    SummaryModel& model_;
    QString text_;
    Outcome outcome_ = Outcome::All;
    bool notedOnly_ = false;
    std::optional<QDate> first_;
    std::optional<QDate> last_;
};

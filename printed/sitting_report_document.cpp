// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "printed/sitting_report_document.h"

#include "printed/page_tables.h"
#include "printed/pdf_file.h"
#include "words/result_words.h"

#include <QLocale>
#include <QPdfWriter>
#include <QStandardItemModel>

#include <array>
#include <map>

namespace {

using Outcome = records::SittingReportLine::Outcome;

// One share of the table's width per column, in the order of the header labels and of the items in
// each row; the seven add up to 1. The array's size also sets the model's column count, so a new
// column needs a share, a label and an item together.
constexpr std::array<qreal, 7> shares{0.14, 0.2, 0.1, 0.14, 0.1, 0.14, 0.18};

// The caller owns the new item until appendRow() hands it to the model, which deletes it.
QStandardItem* item(const QString& text, Qt::Alignment alignment = Qt::AlignLeft)
{
    auto* cell = new QStandardItem(text);
    cell->setTextAlignment(alignment);
    return cell;
}

}  // namespace

// Gathers the heading lines and the table first, then paints them in one call. Each failure sets
// `error` and returns false, and commit() is reached only after painting has succeeded.
bool SittingReportDocument::writePdf(const records::SittingState& sitting,
                                     const QList<records::SittingReportLine>& lines, const QString& centre,
                                     const QString& path, QString& error)
{
    PdfFile file(path);
    if (!file.open()) {
        // The two-argument arg() fills both places in one pass, so a "%2" within the path is left
        // as it is.
        error = tr("無法寫入場次報告 %1：%2").arg(path, file.errorString());
        return false;
    }
    QPdfWriter& writer = file.writer();
    const QString title = centre.isEmpty() ? tr("Kestrand 場次報告") : tr("%1 場次報告").arg(centre);
    writer.setTitle(title);
    // The program that wrote the file, as metadata: its name, not words.
    writer.setCreator(QStringLiteral("Kestrand"));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    writer.setResolution(96);

    QStringList head{tr("場次：%1").arg(sitting.name)};
    if (!sitting.room.isEmpty())
        head << tr("考場：%1").arg(sitting.room);
    head << (sitting.startsAt.isValid()
                 ? tr("開始：%1")
                       .arg(QLocale().toString(sitting.startsAt.toLocalTime(), QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                 : tr("開始：尚未開始"));
    std::map<Outcome, int> counts;
    for (const records::SittingReportLine& line : lines)
        ++counts[line.outcome];
    QStringList outcomes;
    for (const Outcome outcome : {Outcome::Completed, Outcome::Abandoned, Outcome::Interrupted, Outcome::Absent,
                                  Outcome::SignedIn, Outcome::Sitting}) {
        // The comparison goes by the order in which Outcome declares its values: those up to
        // Absent are listed even at zero, later ones only when some line has them. Indexing the
        // map adds a zero for an outcome no line had, which then prints as 0.
        if (counts[outcome] > 0 || outcome <= Outcome::Absent)
            outcomes << tr("%1 %2 人").arg(ResultWords::sittingOutcome(outcome)).arg(counts[outcome]);
    }
    head << tr("名單 %1 人：%2").arg(lines.size()).arg(outcomes.join(tr("，")));

    QStandardItemModel model(0, int(shares.size()));
    model.setHorizontalHeaderLabels(
        {tr("准考證號"), tr("姓名"), tr("結果"), tr("每分鐘字數"), tr("評定"), tr("正確字數"), tr("備註")});
    for (const records::SittingReportLine& line : lines) {
        QStringList notes;
        if (line.outcome == Outcome::Interrupted || line.outcome == Outcome::Sitting) {
            // The count of answered cells stands in for a missing score, so it is left out once
            // the line has hits.
            if (line.cells && !line.hits)
                notes << tr("已作答 %1 格").arg(*line.cells);
        }
        // A first attempt goes unmarked; a second gives "第 2 次".
        if (line.attempt > 1)
            notes << tr("第 %1 次").arg(line.attempt);
        const bool completed = line.outcome == Outcome::Completed;
        // A figure the line lacks leaves its cell empty, so it can't be read as a zero. Only a
        // completed exam gets a verdict, and one without a `passed` value gets the verdict for
        // false.
        model.appendRow({item(line.number), item(line.name), item(ResultWords::sittingOutcome(line.outcome)),
                         item(line.speed ? QString::number(*line.speed) : QString(), Qt::AlignRight),
                         item(completed ? ResultWords::verdict(line.passed.value_or(false)) : QString()),
                         item(line.hits ? QString::number(*line.hits) : QString(), Qt::AlignRight),
                         item(notes.join(tr("，")))});
    }
    const QList<PageTables::Table> tables{PageTables::tableOf(model, QList<qreal>(shares.cbegin(), shares.cend()))};
    if (!PageTables::paint(writer, title, head, 0, {}, tables, tr("名單上沒有考生"))) {
        error = tr("無法寫入場次報告 %1：無法產生 PDF").arg(path);
        return false;
    }
    if (!file.commit()) {
        error = tr("無法寫入場次報告 %1：%2").arg(path, file.errorString());
        return false;
    }
    return true;
}

// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "summary/summary_document.h"

#include "records/results_summary.h"
#include "fonts/fonts.h"
#include "printed/pdf_file.h"
#include "summary/candidate_model.h"
#include "summary/speed_histogram.h"
#include "words/result_words.h"

#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QScreen>

#include <algorithm>
#include <array>

namespace {

// The share of the page's width each of the table's columns takes.
constexpr std::array<qreal, CandidateModel::columns> columnShares{0.24, 0.12, 0.12, 0.2, 0.18, 0.14};

QStringList figureLines(const records::ResultsSummary& summary, const QStringList& sources, const QString& filterText)
{
    QStringList lines;
    for (const QString& source : sources)
        lines << SummaryDocument::tr("資料來源：%1").arg(source);
    lines << SummaryDocument::tr("篩選：%1")
                 .arg(filterText.isEmpty() ? SummaryDocument::tr("無（所有考試）") : filterText);
    lines << SummaryDocument::tr("顯示 %1 場考試，完成 %2 場，合格 %3 場")
                 .arg(summary.shown)
                 .arg(summary.completed)
                 .arg(summary.passed);
    lines << (summary.passRate ? SummaryDocument::tr("合格率：%1%").arg(*summary.passRate * 100, 0, 'f', 1)
                               : SummaryDocument::tr("合格率：—（沒有完成的考試）"));
    lines << (summary.medianSpeed ? SummaryDocument::tr("速度中位數：每分鐘 %1 字").arg(*summary.medianSpeed, 0, 'f', 1)
                                  : SummaryDocument::tr("速度中位數：—（沒有完成的考試）"));
    QStringList counts;
    for (const records::SpeedBand band : SpeedHistogram::bands)
        counts
            << SummaryDocument::tr("%1 %2 場").arg(SpeedHistogram::bandName(band)).arg(summary.bandCounts[int(band)]);
    // Failing and passing on lines of their own: five counts of a year's
    // exams are more than one line of the page holds.
    lines << SummaryDocument::tr("各速度段：%1（%2）").arg(counts.takeFirst(), ResultWords::verdict(false));
    lines << SummaryDocument::tr("　　　　　%1").arg(counts.join(SummaryDocument::tr("，")));
    return lines;
}

// A line of text across the page at `top`, elided when longer; its height.
qreal paintLine(QPainter& painter, const QString& text, const QFont& font, qreal top, qreal width)
{
    painter.setFont(font);
    const QFontMetricsF metrics(font, painter.device());
    const qreal height = metrics.height() * 1.3;
    painter.drawText(QRectF(0, top, width, height), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(text, Qt::ElideMiddle, width));
    return height;
}

// The histogram laid out off-screen at the size it takes on the page, and
// painted there as vector shapes and text.
void paintHistogram(QPainter& painter, const QRectF& target, const records::ResultsSummary& summary)
{
    SpeedHistogram histogram;
    histogram.setSummary(summary);
    QChart* chart = histogram.chart();
    chart->resize(target.size());
    chart->layout()->activate();
    histogram.scene()->render(&painter, target, chart->geometry());
}

// One row of the table, each text elided to its column.
void paintRow(QPainter& painter, const QStringList& texts, const QList<Qt::Alignment>& alignments, qreal top,
              qreal width, qreal height)
{
    const QFontMetricsF metrics(painter.font(), painter.device());
    const qreal padding = metrics.height() / 4;
    qreal left = 0;
    for (int k = 0; k < CandidateModel::columns; ++k) {
        const qreal columnWidth = columnShares[k] * width;
        const QRectF cell(left + padding, top, columnWidth - 2 * padding, height);
        // A note is one line in the table.
        const QString text = QString(texts[k]).replace(u'\n', u' ');
        painter.drawText(cell, int(alignments[k] | Qt::AlignVCenter),
                         metrics.elidedText(text, Qt::ElideRight, cell.width()));
        left += columnWidth;
    }
}

}  // namespace

bool SummaryDocument::writePdf(const QList<records::ExamRecord>& records, const QStringList& sources,
                               const QString& filterText, const QString& path, QString& error)
{
    PdfFile file(path);
    if (!file.open()) {
        error = tr("無法寫入摘要 %1：%2").arg(path, file.errorString());
        return false;
    }
    QPdfWriter& writer = file.writer();
    writer.setTitle(tr("Kestrand 成績摘要"));
    // The program that wrote the file, as metadata: its name, not words.
    writer.setCreator(QStringLiteral("Kestrand"));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    // The histogram lays its text out at the screen's resolution; the page
    // is in the same units so that the text keeps the size it was laid out
    // at. Everything on the page is vector shapes and text: the resolution
    // only counts its coordinates.
    const QScreen* screen = QGuiApplication::primaryScreen();
    writer.setResolution(screen ? qRound(screen->logicalDotsPerInchY()) : 96);
    const QRect area = writer.pageLayout().paintRectPixels(writer.resolution());

    QList<const records::ExamRecord*> shown;
    for (const records::ExamRecord& record : records)
        shown.append(&record);
    const records::ResultsSummary summary = records::summarize(shown);

    const QFont titleFont = pageFont(16, true);
    const QFont textFont = pageFont(10);
    const QFont headerFont = pageFont(9, true);
    const QFont tableFont = pageFont(9);
    const QFont footerFont = pageFont(8);
    const qreal rowHeight = QFontMetricsF(tableFont, &writer).height() * 1.4;
    const qreal footerHeight = QFontMetricsF(footerFont, &writer).height() * 2;
    const qreal histogramHeight = area.width() * 0.5;
    // The table's words are the summary window's.
    CandidateModel model;
    model.setRecords(shown);
    QStringList lines = figureLines(summary, sources, filterText);
    int passing = 0;
    for (const records::CandidateResult& result : records::candidateResults(shown))
        passing += result.passed ? 1 : 0;
    lines << tr("考生 %1 人，曾%2 %3 人").arg(model.rowCount()).arg(ResultWords::verdict(true)).arg(passing);
    QStringList titles;
    QList<Qt::Alignment> alignments;
    for (int k = 0; k < CandidateModel::columns; ++k) {
        titles << model.headerData(k, Qt::Horizontal).toString();
        const QVariant alignment = model.data(model.index(0, k), Qt::TextAlignmentRole);
        alignments << (alignment.isValid() ? Qt::Alignment(alignment.toInt()) & Qt::AlignHorizontal_Mask
                                           : Qt::Alignment(Qt::AlignLeft));
    }

    // The rows each page takes, counted before any is painted so that every
    // footer can give the number of pages: under the table's header, the
    // first page's rows stand below the title, the figures and the histogram.
    const qreal headHeight = QFontMetricsF(titleFont, &writer).height() * 1.3
                             + QFontMetricsF(textFont, &writer).height() * 1.3 * lines.size() + histogramHeight
                             + rowHeight;
    const qreal tableRoom = area.height() - footerHeight - rowHeight;
    const int firstRows = std::max(0, int((tableRoom - headHeight) / rowHeight));
    const int pageRows = std::max(1, int(tableRoom / rowHeight));
    const int later = std::max(0, model.rowCount() - firstRows);
    const int pageCount = 1 + (later + pageRows - 1) / pageRows;

    QPainter painter;
    if (!painter.begin(&writer)) {
        error = tr("無法寫入摘要 %1：無法產生 PDF").arg(path);
        return false;
    }
    const qreal width = area.width();
    qreal top = paintLine(painter, tr("Kestrand 成績摘要"), titleFont, 0, width);
    for (const QString& line : lines)
        top += paintLine(painter, line, textFont, top, width);
    paintHistogram(painter, QRectF(0, top, width, histogramHeight), summary);
    top += histogramHeight + rowHeight;

    auto paintHeader = [&] {
        painter.setFont(headerFont);
        paintRow(painter, titles, alignments, top, width, rowHeight);
        top += rowHeight;
        painter.drawLine(QLineF(0, top, width, top));
        painter.setFont(tableFont);
    };
    auto paintFooter = [&](int page) {
        painter.setFont(footerFont);
        painter.drawText(QRectF(0, area.height() - footerHeight, width, footerHeight), Qt::AlignCenter,
                         tr("第 %1 頁，共 %2 頁").arg(page).arg(pageCount));
    };
    paintHeader();
    if (records.isEmpty())
        paintLine(painter, tr("沒有考試"), tableFont, top, width);
    int page = 1;
    int rowsLeft = firstRows;
    for (int row = 0; row < model.rowCount(); ++row) {
        if (rowsLeft == 0) {
            paintFooter(page++);
            if (!writer.newPage()) {
                error = tr("無法寫入摘要 %1：無法產生 PDF").arg(path);
                return false;
            }
            top = 0;
            rowsLeft = pageRows;
            paintHeader();
        }
        QStringList texts;
        for (int k = 0; k < CandidateModel::columns; ++k)
            texts << model.data(model.index(row, k)).toString();
        paintRow(painter, texts, alignments, top, width, rowHeight);
        top += rowHeight;
        --rowsLeft;
    }
    paintFooter(page);
    painter.end();
    if (!file.commit()) {
        error = tr("無法寫入摘要 %1：%2").arg(path, file.errorString());
        return false;
    }
    return true;
}

// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "summary/summary_document.h"

#include "records/results_summary.h"
#include "records/server_uri.h"
#include "printed/page_tables.h"
#include "printed/pdf_file.h"
#include "summary/candidate_model.h"
#include "summary/speed_histogram.h"
#include "summary/summary_model.h"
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
constexpr std::array<qreal, CandidateModel::columns> candidateShares{0.24, 0.12, 0.12, 0.2, 0.18, 0.14};
constexpr std::array<qreal, SummaryModel::columns> examShares{0.13, 0.12, 0.18, 0.12, 0.10, 0.07, 0.05, 0.23};

// The exams themselves are listed after their candidates while they are few
// enough to be read: a centre's year is its candidates' lines alone.
constexpr int listedExams = 500;

QStringList figureLines(const records::ResultsSummary& summary, const QStringList& sources, const QString& centre,
                        const QString& filterText)
{
    QStringList lines;
    // A server's address says nothing to the reader of the centre's own
    // summary, and names its host and login: the centre heads it instead.
    for (const QString& source : sources) {
        if (centre.isEmpty() || !records::isServerUri(source))
            lines << SummaryDocument::tr("資料來源：%1").arg(source);
    }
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

}  // namespace

bool SummaryDocument::writePdf(const QList<records::ExamRecord>& records, const QStringList& sources,
                               const QString& centre, const QString& filterText, const QString& path, QString& error)
{
    PdfFile file(path);
    if (!file.open()) {
        error = tr("無法寫入摘要 %1：%2").arg(path, file.errorString());
        return false;
    }
    QPdfWriter& writer = file.writer();
    const QString title = centre.isEmpty() ? tr("Kestrand 成績摘要") : tr("%1 成績摘要").arg(centre);
    writer.setTitle(title);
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

    QList<const records::ExamRecord*> shown;
    for (const records::ExamRecord& record : records)
        shown.append(&record);
    const records::ResultsSummary summary = records::summarize(shown);

    const qreal histogramHeight = writer.pageLayout().paintRectPixels(writer.resolution()).width() * 0.5;
    // The table's words are the summary window's.
    CandidateModel model;
    model.setRecords(shown);
    QStringList lines = figureLines(summary, sources, centre, filterText);
    int passing = 0;
    for (const records::CandidateResult& result : records::candidateResults(shown))
        passing += result.passed ? 1 : 0;
    lines << tr("考生 %1 人，曾%2 %3 人").arg(model.rowCount()).arg(ResultWords::verdict(true)).arg(passing);
    const SummaryModel exams(records);
    const bool examsListed = records.size() <= listedExams;
    if (!examsListed)
        lines << tr("共 %1 場考試，只列出考生；每場考試可從視窗匯出表格 CSV。").arg(records.size());
    QList<PageTables::Table> tables{
        PageTables::tableOf(model, QList<qreal>(candidateShares.cbegin(), candidateShares.cend()))};
    if (examsListed && !records.isEmpty())
        tables.append(PageTables::tableOf(exams, QList<qreal>(examShares.cbegin(), examShares.cend())));

    const auto paintHead = [&summary](QPainter& painter, const QRectF& area) {
        paintHistogram(painter, area, summary);
    };
    if (!PageTables::paint(writer, title, lines, histogramHeight, paintHead, tables, tr("沒有考試"))) {
        error = tr("無法寫入摘要 %1：無法產生 PDF").arg(path);
        return false;
    }
    if (!file.commit()) {
        error = tr("無法寫入摘要 %1：%2").arg(path, file.errorString());
        return false;
    }
    return true;
}

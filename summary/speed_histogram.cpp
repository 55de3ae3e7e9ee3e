// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "summary/speed_histogram.h"

#include "exam/scoring.h"
#include "summary/chart_style.h"

#include <QBarSet>
#include <QCategoryAxis>
#include <QLineSeries>
#include <QStackedBarSeries>
#include <QStandardItemModel>
#include <QVBarModelMapper>
#include <QValueAxis>

#include <algorithm>
#include <array>

namespace {

// The axis runs to 80 characters per minute, past the fastest exam (every
// cell right, 75), so that it reads the same for any class.
constexpr int axisSpeeds = 80;

// A label every 20 characters per minute: round numbers, and few enough
// that each is drawn whole in the narrow chart a small screen leaves (Qt
// Charts gives a label the axis's width shared among all of them).
constexpr int labelledSpeeds = 20;

// The smallest of 1, 2, 5, 10, 20, 50... that is at least `least`.
int roundStep(int least)
{
    for (int scale = 1;; scale *= 10) {
        for (const int step : {scale, 2 * scale, 5 * scale}) {
            if (step >= least)
                return step;
        }
    }
}

// From none to at least the tallest bar, in whole exams, with at most six
// labels, each a round number; an empty chart still has a scale.
void setCountRange(QValueAxis& axis, int tallest)
{
    const int step = roundStep((tallest + 4) / 5);
    const int top = std::max(1, (tallest + step - 1) / step) * step;
    axis.setRange(0, top);
    axis.setTickCount(top / step + 1);
    axis.setLabelFormat(QStringLiteral("%d"));
}

}  // namespace

SpeedHistogram::SpeedHistogram(QWidget* parent)
    : QChartView(parent), counts_(new QStandardItemModel(axisSpeeds / binWidth, int(bands.size()), this)),
      bars_(new QStackedBarSeries), passMark_(new QLineSeries), xAxis_(new QCategoryAxis), yAxis_(new QValueAxis)
{
    setRenderHint(QPainter::Antialiasing);

    // Stacked, one set per band: each bin has a count in its band's set only,
    // so every bin shows one bar in its band's colour.
    bars_->setBarWidth(0.9);
    connect(bars_, &QAbstractBarSeries::barsetsAdded, this, &SpeedHistogram::styleBars);
    auto* mapper = new QVBarModelMapper(this);
    mapper->setFirstBarSetColumn(0);
    mapper->setLastBarSetColumn(int(bands.size()) - 1);
    mapper->setModel(counts_);
    mapper->setSeries(bars_);

    xAxis_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    xAxis_->setTitleText(tr("速度（每分鐘字數，每條 %1 字）").arg(binWidth));
    yAxis_->setTitleText(tr("考試場數"));
    passMark_->setObjectName(QStringLiteral("passMark"));
    passMark_->setName(tr("合格線：%1 字").arg(exam::passSpeed));
    passMark_->setPen(passMarkPen());

    // The chart the view was made with, made once.
    QChart* chart = this->chart();
    chart->addSeries(bars_);
    chart->addSeries(passMark_);
    addAxes(*chart, xAxis_, yAxis_);
    styleChart(*chart);
    // Beside the bars, one band a line: below them, the five names would be
    // cut short at the width the summary gives the chart.
    chart->legend()->setAlignment(Qt::AlignRight);
    setSummary(records::ResultsSummary());
}

void SpeedHistogram::setSummary(const records::ResultsSummary& summary)
{
    // A speed beyond the axis (a hand-edited file) still gets its bar.
    int bins = axisSpeeds / binWidth;
    for (const int speed : summary.speeds)
        bins = std::max(bins, std::max(speed, 0) / binWidth + 1);
    QList<int> counts(bins, 0);
    for (const int speed : summary.speeds)
        ++counts[std::max(speed, 0) / binWidth];

    if (bins != counts_->rowCount()) {
        // For another number of bars the mapper makes the bar sets afresh,
        // and the legend would name them after the pass mark: it is added
        // again after them, to stay last.
        chart()->removeSeries(passMark_);
        counts_->setRowCount(bins);
        chart()->addSeries(passMark_);
        passMark_->attachAxis(xAxis_);
        passMark_->attachAxis(yAxis_);
    }
    for (int bin = 0; bin < bins; ++bin) {
        for (int column = 0; column < int(bands.size()); ++column)
            counts_->setData(counts_->index(bin, column),
                             records::speedBand(bin * binWidth) == bands[column] ? counts[bin] : 0);
    }
    for (int column = 0; column < int(bands.size()); ++column) {
        const records::SpeedBand band = bands[column];
        counts_->setHeaderData(column, Qt::Horizontal,
                               tr("%1：%2 場").arg(bandName(band)).arg(summary.bandCounts[std::size_t(band)]));
    }

    // Bin k stands from k - 0.5 to k + 0.5 on the bars' axis, so a speed s
    // lies at s / binWidth - 0.5. The axis is labelled in speeds, at every
    // labelledSpeeds: the bins are too narrow for a label each.
    const auto position = [](qreal speed) { return speed / binWidth - 0.5; };
    for (const QString& label : xAxis_->categoriesLabels())
        xAxis_->remove(label);
    xAxis_->setStartValue(position(0));
    xAxis_->setRange(position(0), position(bins * binWidth));
    for (int speed = 0; speed <= bins * binWidth; speed += labelledSpeeds)
        xAxis_->append(QString::number(speed), position(speed));

    setCountRange(*yAxis_, *std::max_element(counts.begin(), counts.end()));
    passMark_->replace(QList<QPointF>{{position(exam::passSpeed), 0}, {position(exam::passSpeed), yAxis_->max()}});

    chart()->setTitle(tr("速度分布（完成的考試 %1 場）").arg(summary.speeds.size()));
    QStringList legend;
    for (const QBarSet* set : bars_->barSets())
        legend << set->label();
    legend << passMark_->name();
    chartChanged(*this, legend.join(tr("，")));
}

void SpeedHistogram::styleBars()
{
    const QList<QBarSet*> sets = bars_->barSets();
    for (qsizetype k = 0; k < sets.size() && k < qsizetype(bands.size()); ++k) {
        const records::SpeedBand band = bands[std::size_t(k)];
        sets[k]->setObjectName(QStringLiteral("band %1").arg(int(band)));
        sets[k]->setColor(bandColor(band));
        sets[k]->setBorderColor(bandColor(band));
    }
}

QString SpeedHistogram::bandName(records::SpeedBand band)
{
    switch (band) {
    case records::SpeedBand::BelowPass:
        return tr("未滿 %1 字").arg(exam::passSpeed);
    case records::SpeedBand::PassTo14:
        return tr("%1 至 14 字").arg(exam::passSpeed);
    case records::SpeedBand::From15To29:
        return tr("15 至 29 字");
    case records::SpeedBand::From30To49:
        return tr("30 至 49 字");
    case records::SpeedBand::From50:
        return tr("50 字以上");
    }
    return QString();
}

QColor SpeedHistogram::bandColor(records::SpeedBand band)
{
    // Red says fail and only fail; the passing bands go from light to dark,
    // so that each is told from the others as a grey too.
    switch (band) {
    case records::SpeedBand::BelowPass:
        return QColor(0xc6, 0x28, 0x28);
    case records::SpeedBand::PassTo14:
        return QColor(0xfd, 0xd8, 0x35);
    case records::SpeedBand::From15To29:
        return QColor(0x7c, 0xb3, 0x42);
    case records::SpeedBand::From30To49:
        return QColor(0x1e, 0x88, 0xe5);
    case records::SpeedBand::From50:
        return QColor(0x1a, 0x23, 0x7e);
    }
    return QColor();
}

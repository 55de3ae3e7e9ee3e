// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "summary/speed_histogram.h"

#include "exam/scoring.h"
#include "summary/chart_style.h"

#include <QBarSet>
#include <QCategoryAxis>
#include <QLineSeries>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <algorithm>
#include <array>

namespace {

// The axis runs to 80 characters per minute, past the fastest exam (every
// cell right, 75), so that it reads the same for any class.
constexpr int axisSpeeds = 80;

// From none to at least the tallest bar, in whole exams, with at most six
// labels; an empty chart still has a scale.
void setCountRange(QValueAxis& axis, int tallest)
{
    const int step = std::max(1, (tallest + 4) / 5);
    const int top = std::max(1, (tallest + step - 1) / step) * step;
    axis.setRange(0, top);
    axis.setTickCount(top / step + 1);
    axis.setLabelFormat(QStringLiteral("%d"));
}

}  // namespace

SpeedHistogram::SpeedHistogram(QWidget* parent) : QChartView(parent)
{
    setRenderHint(QPainter::Antialiasing);
    show(records::ResultsSummary());
}

void SpeedHistogram::show(const records::ResultsSummary& summary)
{
    // A speed beyond the axis (a hand-edited file) still gets its bar.
    int bins = axisSpeeds / binWidth;
    for (const int speed : summary.speeds)
        bins = std::max(bins, std::max(speed, 0) / binWidth + 1);
    QList<int> counts(bins, 0);
    for (const int speed : summary.speeds)
        ++counts[std::max(speed, 0) / binWidth];

    // Stacked, one set per band: each bin has a count in its band's set only,
    // so every bin shows one bar in its band's colour.
    auto* bars = new QStackedBarSeries;
    bars->setBarWidth(0.9);
    for (const records::SpeedBand band : bands) {
        auto* set = new QBarSet(tr("%1：%2 場").arg(bandName(band)).arg(summary.bandCounts[std::size_t(band)]));
        set->setObjectName(QStringLiteral("band %1").arg(int(band)));
        set->setColor(bandColor(band));
        set->setBorderColor(bandColor(band));
        for (int bin = 0; bin < bins; ++bin)
            set->append(records::speedBand(bin * binWidth) == band ? counts[bin] : 0);
        bars->append(set);
    }

    // Bin k stands from k - 0.5 to k + 0.5 on the bars' axis, so a speed s
    // lies at s / binWidth - 0.5. The axis is labelled in speeds, every other
    // edge of a bar: the bins are too narrow for a label each.
    const auto position = [](qreal speed) { return speed / binWidth - 0.5; };
    auto* xAxis = new QCategoryAxis;
    xAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    xAxis->setStartValue(position(0));
    xAxis->setRange(position(0), position(bins * binWidth));
    for (int speed = 0; speed <= bins * binWidth; speed += 2 * binWidth)
        xAxis->append(QString::number(speed), position(speed));
    xAxis->setTitleText(tr("速度（每分鐘字數，每條 %1 字）").arg(binWidth));

    auto* yAxis = new QValueAxis;
    setCountRange(*yAxis, *std::max_element(counts.begin(), counts.end()));
    yAxis->setTitleText(tr("考試場數"));

    auto* passMark = new QLineSeries;
    passMark->setObjectName(QStringLiteral("passMark"));
    passMark->setName(tr("合格線：%1 字").arg(exam::passSpeed));
    passMark->append(position(exam::passSpeed), 0);
    passMark->append(position(exam::passSpeed), yAxis->max());
    passMark->setPen(passMarkPen());

    auto* chart = new QChart;
    chart->setTitle(tr("速度分布（完成的考試 %1 場）").arg(summary.speeds.size()));
    chart->addSeries(bars);
    chart->addSeries(passMark);
    addAxes(*chart, xAxis, yAxis);
    styleChart(*chart);
    // Beside the bars, one band a line: below them, the five names would be
    // cut short at the width the summary gives the chart.
    chart->legend()->setAlignment(Qt::AlignRight);
    QStringList legend;
    for (const QBarSet* set : bars->barSets())
        legend << set->label();
    legend << passMark->name();
    showChart(*this, chart, legend.join(tr("，")));
}

QString SpeedHistogram::bandName(records::SpeedBand band)
{
    switch (band) {
    case records::SpeedBand::Under15:
        return tr("未滿 15 字");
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
    // Four hues told apart in colour and as greys.
    switch (band) {
    case records::SpeedBand::Under15:
        return QColor(0xc6, 0x28, 0x28);
    case records::SpeedBand::From15To29:
        return QColor(0xef, 0x8f, 0x00);
    case records::SpeedBand::From30To49:
        return QColor(0x15, 0x65, 0xc0);
    case records::SpeedBand::From50:
        return QColor(0x2e, 0x7d, 0x32);
    }
    return QColor();
}

// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "summary/chart_style.h"

#include "fonts/fonts.h"

#include <QAbstractAxis>
#include <QChart>
#include <QChartView>
#include <QLegend>

// Builds the common frame of the summary's charts and refits a chart to its view after a change.
// Axes attach only to series already in the chart, and fonts reach only axes already added, so the
// order is series, axes, style. The title must be set before chartChanged(), which reads it for
// the accessible name.
void addAxes(QChart& chart, QAbstractAxis* x, QAbstractAxis* y)
{
    chart.addAxis(x, Qt::AlignBottom);
    chart.addAxis(y, Qt::AlignLeft);
    for (QAbstractSeries* series : chart.series()) {
        series->attachAxis(x);
        series->attachAxis(y);
    }
}

void styleChart(QChart& chart)
{
    chart.setAnimationOptions(QChart::NoAnimation);
    chart.setTitleFont(designFont(12, true));
    chart.legend()->setFont(designFont(9));
    chart.legend()->setAlignment(Qt::AlignBottom);
    for (QAbstractAxis* axis : chart.axes()) {
        axis->setLabelsFont(designFont(9));
        axis->setTitleFont(designFont(9));
    }
}

QPen passMarkPen()
{
    QPen pen(QColor(0x21, 0x21, 0x21), 2, Qt::DashLine);
    return pen;
}

void chartChanged(QChartView& view, const QString& description)
{
    view.setAccessibleName(view.chart()->title());
    view.setAccessibleDescription(description);
    QChart* chart = view.chart();
    chart->resize(view.size());
    // The larger of each dimension wins: a chart needing 300x200 in a view with minimum 250x240
    // gives 300x240, so the minimum never shrinks.
    view.setMinimumSize(chart->minimumSize().toSize().expandedTo(view.minimumSize()));
    // Taken from the chart's geometry, since its own minimum can keep it larger than the view.
    view.setSceneRect(chart->geometry());
}

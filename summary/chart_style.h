// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPen>
#include <QString>

class QAbstractAxis;
class QChart;
class QChartView;

// What the summary's charts share: the look of a chart and of its pass mark.

// `x` along the bottom and `y` on the left, every series of the chart on
// both: the series are added first.
void addAxes(QChart& chart, QAbstractAxis* x, QAbstractAxis* y);

// No animation (a chart is drawn whole at once, on a page too), the legend
// below, and the design face for every text. Called once the axes are added;
// the series' colours are their own.
void styleChart(QChart& chart);

// The pass mark's line: dashed and dark, so it reads on a grey printout too.
QPen passMarkPen();

// What follows a change of what `view`'s chart shows: the view named for a
// screen reader, to which the drawing says nothing (its chart's title, and
// `description` in words), and the chart laid out in it again as QChartView
// lays out a chart set in it: fitted to the view, no smaller than the axes'
// labels and the legend let it be, the view's minimum size and size hint
// grown to match (a splitter shares its room by them).
void chartChanged(QChartView& view, const QString& description);

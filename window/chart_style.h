// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPen>

class QChart;

// What the summary's charts share: the look of a chart and of its pass mark.

// No animation (a chart is drawn whole at once, on a page too), the legend
// below, and the design face for every text. Called once the axes are added;
// the series' colours are their own.
void styleChart(QChart& chart);

// The pass mark's line: dashed and dark, so it reads on a grey printout too.
QPen passMarkPen();

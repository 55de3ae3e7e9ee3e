// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/results_summary.h"

#include <QChartView>
#include <QColor>
#include <QList>
#include <QString>

#include <array>

class QCategoryAxis;
class QLineSeries;
class QStackedBarSeries;
class QStandardItemModel;
class QValueAxis;

// The spread of the completed exams' speeds: one bar for every 5 characters
// per minute, coloured by its band (red below the pass mark, which the first
// band ends at, and no band above it red), with the pass mark as an upright line.
// The chart is made once; each summary given fills its table of counts (one
// row per bar, one column per band), which a model mapper feeds to the bars.
// Its series carry object names ("band 0" to "band 4", in SpeedBand's order,
// and "passMark") by which tests find them. Needs a QApplication, on any
// platform (the offscreen one too).
class SpeedHistogram : public QChartView {
    Q_OBJECT
public:
    // The width of a bar, in characters per minute; each band's edges fall
    // on a bar's.
    static constexpr int binWidth = 5;
    // The bands in their order, the legend's and the summary's.
    static constexpr std::array<records::SpeedBand, records::speedBandCount> bands{
        records::SpeedBand::BelowPass, records::SpeedBand::PassTo14, records::SpeedBand::From15To29,
        records::SpeedBand::From30To49, records::SpeedBand::From50};

    explicit SpeedHistogram(QWidget* parent = nullptr);

    // Charts the summary's completed speeds, binned, with the pass mark and
    // the four bands and their counts, in place of those charted before.
    void setSummary(const records::ResultsSummary& summary);

    // A band in words, as the legend and the summary name it.
    static QString bandName(records::SpeedBand band);
    // The colour of a band's bars.
    static QColor bandColor(records::SpeedBand band);

private:
    // Names and colours each bar set by its band: the mapper makes the sets
    // afresh when the number of bars changes.
    void styleBars();

    QStandardItemModel* counts_;
    QStackedBarSeries* bars_;
    QLineSeries* passMark_;
    QCategoryAxis* xAxis_;
    QValueAxis* yAxis_;
};

// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "class_fixture.h"
#include "exam/scoring.h"
#include "records/results_summary.h"
#include "summary/speed_histogram.h"

#include <QBarSet>
#include <QCategoryAxis>
#include <QLegendMarker>
#include <QLineSeries>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <QtTest>

#include <map>

using namespace Qt::StringLiterals;
using Bins = std::map<int, int>;  // bin (speed / 5) to its count
Q_DECLARE_METATYPE(Bins)

namespace {

QBarSet* bandSet(const SpeedHistogram& histogram, records::SpeedBand band)
{
    return histogram.chart()->findChild<QBarSet*>(QStringLiteral("band %1").arg(int(band)));
}

// The counts a band's bars show, by bin, leaving out the empty ones.
Bins shownBins(const SpeedHistogram& histogram, records::SpeedBand band)
{
    Bins bins;
    const QBarSet* set = bandSet(histogram, band);
    for (int bin = 0; bin < set->count(); ++bin) {
        if (set->at(bin) != 0)
            bins[bin] = int(set->at(bin));
    }
    return bins;
}

records::ResultsSummary summaryOf(const QList<int>& speeds)
{
    const QDateTime start = QDateTime::currentDateTime();
    QList<records::ExamRecord> exams;
    for (const int speed : speeds) {
        exams.append(scoredRecord(QStringLiteral("考生"), QStringLiteral("A01"), speed,
                                  records::ExamRecord::Status::Completed, start));
        // A hand-edited file may hold a speed no board gives.
        exams.last().speed = speed;
    }
    return records::summarize(pointersTo(exams));
}

}  // namespace

class TestSpeedHistogram : public QObject {
    Q_OBJECT
private slots:
    void bars_data()
    {
        QTest::addColumn<QList<int>>("speeds");
        // Each band's bars, in the bands' order.
        QTest::addColumn<QList<Bins>>("bands");
        QTest::newRow("nothing") << QList<int>() << QList<Bins>(5);
        QTest::newRow("the class's ten completed")
            << QList<int>{14, 15, 29, 30, 49, 50, 9, 10, 75, 20}
            << QList<Bins>{{{1, 1}}, {{2, 2}}, {{3, 1}, {4, 1}, {5, 1}}, {{6, 1}, {9, 1}}, {{10, 1}, {15, 1}}};
        QTest::newRow("band edges") << QList<int>{0, 4, 5, 9, 10, 14, 15, 29, 30, 49, 50}
                                    << QList<Bins>{
                                           {{0, 2}, {1, 2}}, {{2, 2}}, {{3, 1}, {5, 1}}, {{6, 1}, {9, 1}}, {{10, 1}}};
        QTest::newRow("one bin, many exams") << QList<int>(7, 33) << QList<Bins>{{}, {}, {}, {{6, 7}}, {}};
        QTest::newRow("past the axis, from a hand-edited file")
            << QList<int>{90} << QList<Bins>{{}, {}, {}, {}, {{18, 1}}};
    }

    // Each bar counts the speeds of its 5 per minute, in its band's set only;
    // the legend names each band with the summary's count.
    void bars()
    {
        QFETCH(QList<int>, speeds);
        QFETCH(QList<Bins>, bands);
        SpeedHistogram histogram;
        const records::ResultsSummary summary = summaryOf(speeds);
        histogram.setSummary(summary);

        for (const records::SpeedBand band : SpeedHistogram::bands)
            QCOMPARE(shownBins(histogram, band), bands[int(band)]);

        const QList<QAbstractSeries*> series = histogram.chart()->series();
        QCOMPARE(series.size(), 2);
        const auto* bars = qobject_cast<QStackedBarSeries*>(series[0]);
        QVERIFY(bars);
        QCOMPARE(bars->count(), records::speedBandCount);
        // Bar k from k - 0.5 to k + 0.5, the axis labelled in speeds at the
        // bars' edges, as far as 80 per minute or the fastest bar.
        const int bins = bars->barSets()[0]->count();
        QCOMPARE(bins, std::max(16, speeds.isEmpty() ? 0 : *std::max_element(speeds.begin(), speeds.end()) / 5 + 1));
        for (QBarSet* set : bars->barSets())
            QCOMPARE(set->count(), bins);
        auto* xAxis = qobject_cast<QCategoryAxis*>(histogram.chart()->axes(Qt::Horizontal).value(0));
        QVERIFY(xAxis);
        QCOMPARE(xAxis->min(), -0.5);
        QCOMPARE(xAxis->max(), bins - 0.5);
        QCOMPARE(xAxis->categoriesLabels().first(), QStringLiteral("0"));
        // Labels on round speeds only, every 20, few enough to be drawn whole.
        QStringList labels;
        for (int speed = 0; speed <= bins * SpeedHistogram::binWidth; speed += 20)
            labels << QString::number(speed);
        QCOMPARE(xAxis->categoriesLabels(), labels);
        QCOMPARE(xAxis->endValue(QStringLiteral("20")), 20.0 / SpeedHistogram::binWidth - 0.5);
        QCOMPARE(xAxis->endValue(QStringLiteral("80")), 80.0 / SpeedHistogram::binWidth - 0.5);
        for (const records::SpeedBand band : SpeedHistogram::bands) {
            QBarSet* set = bandSet(histogram, band);
            QCOMPARE(set->color(), SpeedHistogram::bandColor(band));
            QCOMPARE(set->label(), QStringLiteral("%1：%2 場")
                                       .arg(SpeedHistogram::bandName(band))
                                       .arg(summary.bandCounts[std::size_t(band)]));
        }
        QCOMPARE(histogram.chart()->legend()->markers().size(), records::speedBandCount + 1);

        // A screen reader hears the title and the legend's words.
        QCOMPARE(histogram.accessibleName(), histogram.chart()->title());
        for (const QBarSet* set : bars->barSets())
            QVERIFY(histogram.accessibleDescription().contains(set->label()));
    }

    // Every speed an exam can give lands in a red bar exactly when the exam
    // scored it a fail: the colours follow the exam's own pass rule.
    void redSaysFail()
    {
        const QDateTime start = QDateTime::currentDateTime();
        for (int speed = 0; speed <= exam::cellCount / 2; ++speed) {
            const records::ExamRecord exam = scoredRecord(QStringLiteral("考生"), QStringLiteral("A01"), speed,
                                                          records::ExamRecord::Status::Completed, start);
            const QList<records::ExamRecord> one{exam};
            SpeedHistogram histogram;
            histogram.setSummary(records::summarize(pointersTo(one)));
            QList<records::SpeedBand> shown;
            for (const records::SpeedBand band : SpeedHistogram::bands) {
                if (!shownBins(histogram, band).empty())
                    shown.append(band);
            }
            QCOMPARE(shown.size(), 1);
            const QColor colour = bandSet(histogram, shown[0])->color();
            const int hue = colour.hsvHue();
            const bool red = colour.hsvSaturation() > 128 && (hue <= 20 || hue >= 340);
            QVERIFY2(red == !exam.passed, qPrintable(u"speed %1 %2, bar %3"_s.arg(speed)
                                                         .arg(exam.passed ? u"passes"_s : u"fails"_s)
                                                         .arg(colour.name())));
        }
    }

    // The pass mark stands upright at its speed, from the foot to the top of
    // the scale, which the tallest bar does not pass; the axes say what they
    // count.
    void passMarkAndScale_data()
    {
        QTest::addColumn<QList<int>>("speeds");
        QTest::addColumn<int>("tallest");
        QTest::newRow("nothing") << QList<int>() << 0;
        QTest::newRow("one") << QList<int>{40} << 1;
        QTest::newRow("thirteen in a bin") << QList<int>(13, 10) << 13;
        QTest::newRow("fifteen in a bin") << QList<int>(15, 10) << 15;
        QTest::newRow("seven") << QList<int>(7, 40) << 7;
        QTest::newRow("a centre's year in a bin") << QList<int>(6317, 12) << 6317;
    }

    void passMarkAndScale()
    {
        QFETCH(QList<int>, speeds);
        QFETCH(int, tallest);
        SpeedHistogram histogram;
        histogram.setSummary(summaryOf(speeds));

        const auto* passMark = histogram.chart()->findChild<QLineSeries*>(QStringLiteral("passMark"));
        QVERIFY(passMark);
        QVERIFY(passMark->name().contains(QString::number(exam::passSpeed)));
        const auto* yAxis = qobject_cast<QValueAxis*>(histogram.chart()->axes(Qt::Vertical).value(0));
        QVERIFY(yAxis);
        QCOMPARE(yAxis->min(), 0.0);
        QVERIFY(yAxis->max() >= std::max(tallest, 1));
        QVERIFY(yAxis->max() < 2 * std::max(tallest, 1) + 1);
        // At most six ticks, each on a round number: a step of 1, 2 or 5 times a power of ten.
        QVERIFY(yAxis->tickCount() >= 2 && yAxis->tickCount() <= 6);
        const qreal step = (yAxis->max() - yAxis->min()) / (yAxis->tickCount() - 1);
        qreal power = 1;
        while (power * 10 <= step)
            power *= 10;
        QVERIFY2(step == power || step == 2 * power || step == 5 * power, qPrintable(QString::number(step)));
        // Bin k spans k - 0.5 to k + 0.5 on the category axis.
        const qreal x = qreal(exam::passSpeed) / SpeedHistogram::binWidth - 0.5;
        QCOMPARE(passMark->points(), (QList<QPointF>{{x, 0}, {x, yAxis->max()}}));
        QVERIFY(!yAxis->titleText().isEmpty());
        QVERIFY(!histogram.chart()->axes(Qt::Horizontal).value(0)->titleText().isEmpty());
        QVERIFY(histogram.chart()->title().contains(QString::number(speeds.size())));
    }

    // Shown again, it shows only the new speeds.
    void showAgain()
    {
        SpeedHistogram histogram;
        histogram.setSummary(summaryOf({70, 71}));
        histogram.setSummary(summaryOf({20}));
        QCOMPARE(shownBins(histogram, records::SpeedBand::From50), Bins());
        QCOMPARE(shownBins(histogram, records::SpeedBand::From15To29), (Bins{{4, 1}}));
        QCOMPARE(histogram.chart()->series().size(), 2);
    }

    // The view is sized by what its chart shows, as a splitter shares its
    // room by it: the axes' labels and the legend.
    void theViewIsSizedByWhatItShows()
    {
        SpeedHistogram histogram;
        histogram.setSummary(summaryOf({14, 15, 29, 30, 49, 50, 9, 10, 75, 20}));
        QCOMPARE(histogram.minimumSize(), histogram.chart()->minimumSize().toSize());
        QCOMPARE(histogram.sceneRect(), histogram.chart()->geometry());
    }

    void madeOnce_data()
    {
        QTest::addColumn<QList<int>>("speeds");
        QTest::newRow("as many bars") << QList<int>{20, 20, 55};
        QTest::newRow("more bars, for a speed past the axis") << QList<int>{90, 14};
    }

    // Another summary is charted by the chart made at the start, its series
    // and axes fed anew: the legend names the bands, in their order,
    // then the pass mark, whatever the number of bars.
    void madeOnce()
    {
        QFETCH(QList<int>, speeds);
        SpeedHistogram histogram;
        const QChart* chart = histogram.chart();
        const QList<QAbstractSeries*> series = chart->series();
        const QList<QAbstractAxis*> axes = chart->axes();
        for (const QList<int>& shown : {speeds, QList<int>{30}}) {
            const records::ResultsSummary summary = summaryOf(shown);
            histogram.setSummary(summary);
            QCOMPARE(histogram.chart(), chart);
            QCOMPARE(chart->series(), series);
            QCOMPARE(chart->axes(), axes);
            QStringList legend;
            for (const QLegendMarker* marker : chart->legend()->markers())
                legend << marker->label();
            QStringList expected;
            for (const records::SpeedBand band : SpeedHistogram::bands)
                expected
                    << u"%1：%2 場"_s.arg(SpeedHistogram::bandName(band)).arg(summary.bandCounts[std::size_t(band)]);
            expected << u"合格線：%1 字"_s.arg(exam::passSpeed);
            QCOMPARE(legend, expected);
            for (const records::SpeedBand band : SpeedHistogram::bands)
                QCOMPARE(bandSet(histogram, band)->color(), SpeedHistogram::bandColor(band));
        }
    }
};

QTEST_MAIN(TestSpeedHistogram)
#include "test_speed_histogram.moc"

// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "class_fixture.h"
#include "exam/scoring.h"
#include "summary/candidate_speeds.h"

#include <QDateTimeAxis>
#include <QLineSeries>
#include <QValueAxis>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The point an exam should have on the chart: x in milliseconds since the epoch, the unit a
// QDateTimeAxis plots by, and y its speed. A start in 2026 is about 1.8e12 ms, which a qreal holds
// exactly, so expected points can be compared directly.
QPointF point(const records::ExamRecord& exam) { return QPointF(qreal(exam.started.toMSecsSinceEpoch()), exam.speed); }

// The chart's series and axes that are drawn.
QList<QAbstractSeries*> shownSeries(const CandidateSpeeds& chart)
{
    QList<QAbstractSeries*> shown;
    // series() lists hidden series too, so visibility has to be asked of each one; an empty result
    // means nothing is drawn, not that the chart has no series.
    for (QAbstractSeries* series : chart.chart()->series()) {
        if (series->isVisible())
            shown.append(series);
    }
    return shown;
}

QList<QAbstractAxis*> shownAxes(const CandidateSpeeds& chart)
{
    QList<QAbstractAxis*> shown;
    for (QAbstractAxis* axis : chart.chart()->axes()) {
        if (axis->isVisible())
            shown.append(axis);
    }
    return shown;
}

// An exam at a fixed instant: the text carries its own +08:00, so it does not depend on the local
// zone. Completed unless the caller asks for another status.
records::ExamRecord afternoonExam(const QString& candidate, int speed,
                                  records::ExamRecord::Status status = records::ExamRecord::Status::Completed)
{
    return scoredRecord(candidate, QStringLiteral("B07"), speed, status,
                        QDateTime::fromString(QStringLiteral("2026-12-01T13:00:00+08:00"), Qt::ISODate));
}

}  // namespace

// Each test makes its own chart, gives it records and then inspects the Qt Charts objects inside.
// The two series are found by object name, "speeds" and "passMark", so those names are part of
// what the tests rely on.
class TestCandidateSpeeds : public QObject {
    Q_OBJECT
private slots:
    void speeds_data()
    {
        // The rows below pick exams by index, so they depend on the fixture's order: 0 to 3 are
        // 陳大文's, 4 to 7 林美玲's, each run in order of start.
        const QList<records::ExamRecord> exams = classRecords();
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<QList<QPointF>>("points");
        // 陳大文's fourth exam was abandoned: it has no speed that counts.
        QTest::newRow("陳大文") << QStringLiteral("陳大文")
                                << QList<QPointF>{point(exams[0]), point(exams[1]), point(exams[2])};
        QTest::newRow("林美玲, all four")
            << QStringLiteral("林美玲")
            << QList<QPointF>{point(exams[4]), point(exams[5]), point(exams[6]), point(exams[7])};
    }

    // The candidate's completed exams in the order they started, whatever
    // the order given; nobody else's.
    void speeds()
    {
        QFETCH(QString, candidate);
        QFETCH(QList<QPointF>, points);
        const QList<records::ExamRecord> exams = classRecords();
        QList<const records::ExamRecord*> given = pointersTo(exams);
        // The expected points are in the fixture's order, so a chart that merely kept the order it
        // was given would now fail.
        std::reverse(given.begin(), given.end());
        CandidateSpeeds chart;
        chart.setCandidate(candidate, given);

        // findChild gives null if the name or type does not match, hence the check before the
        // series is used.
        const auto* speeds = chart.chart()->findChild<QLineSeries*>(QStringLiteral("speeds"));
        QVERIFY(speeds);
        QCOMPARE(speeds->points(), points);
        QVERIFY(chart.chart()->title().contains(candidate));

        const auto* xAxis = qobject_cast<QDateTimeAxis*>(chart.chart()->axes(Qt::Horizontal).value(0));
        QVERIFY(xAxis);
        // The points are in order of start, so the first and last are the earliest and latest; the
        // axis may reach past them, as its ends are rounded.
        QVERIFY(xAxis->min().toMSecsSinceEpoch() <= points.first().x());
        QVERIFY(xAxis->max().toMSecsSinceEpoch() >= points.last().x());
        const auto* yAxis = qobject_cast<QValueAxis*>(chart.chart()->axes(Qt::Vertical).value(0));
        QVERIFY(yAxis);
        QCOMPARE(yAxis->min(), 0.0);
        for (const QPointF& p : points)
            QVERIFY(p.y() <= yAxis->max());

        // The pass mark across the whole time axis.
        const auto* passMark = chart.chart()->findChild<QLineSeries*>(QStringLiteral("passMark"));
        QVERIFY(passMark);
        // The line has just two points and takes its x values from the axis's ends, not from the
        // exams; it has to be set again whenever the axis's range changes.
        QCOMPARE(passMark->points(),
                 (QList<QPointF>{{qreal(xAxis->min().toMSecsSinceEpoch()), qreal(exam::passSpeed)},
                                 {qreal(xAxis->max().toMSecsSinceEpoch()), qreal(exam::passSpeed)}}));
        QCOMPARE(chart.chart()->series().size(), 2);
        QCOMPARE(shownSeries(chart).size(), 2);
        QCOMPARE(shownAxes(chart).size(), 2);
        QVERIFY(chart.chart()->legend()->isVisible());

        // A screen reader hears the title and each exam's speed.
        QCOMPARE(chart.accessibleName(), chart.chart()->title());
        for (const QPointF& p : points)
            QVERIFY(chart.accessibleDescription().contains(QStringLiteral("每分鐘 %1 字").arg(p.y())));
        // The loop above only proves that each speed is spoken. The count rules out anything more,
        // such as a fourth entry for 陳大文's abandoned exam, and catches a missing one when two
        // exams share a speed.
        QCOMPARE(chart.accessibleDescription().count(QStringLiteral("每分鐘")), points.size());
    }

    void timeTicksAreRound_data()
    {
        QTest::addColumn<QStringList>("starts");  // in Taipei's time, which the test runs in
        QTest::addColumn<QString>("first");       // the axis's ends, in the same
        QTest::addColumn<QString>("last");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<QString>("format");
        // An hour centred on 14:03:08 runs from 13:33:08 to 14:33:08; widened to half hours it is
        // 13:30 to 15:00, three steps and so four ticks.
        QTest::newRow("one exam: an hour around it, on half hours")
            << QStringList{u"2026-12-22T14:03:08"_s} << u"2026-12-22T13:30:00"_s << u"2026-12-22T15:00:00"_s << 4
            << u"HH:mm"_s;
        // An exam already on a round hour adds no hour before it: 09:00 stays the start, while
        // 11:45 is taken up to 12:00.
        QTest::newRow("a morning, on hours") << QStringList{u"2026-12-22T09:00:00"_s, u"2026-12-22T11:45:00"_s}
                                             << u"2026-12-22T09:00:00"_s << u"2026-12-22T12:00:00"_s << 4 << u"HH:mm"_s;
        // The last exam, at 09:10 on the 4th, needs the midnight after it, so four days take five
        // ticks, the most allowed. With each tick at midnight in one year, the label leaves out
        // both time and year.
        QTest::newRow("four days, on midnights")
            << QStringList{u"2026-12-01T09:10:00"_s, u"2026-12-04T09:10:00"_s} << u"2026-12-01T00:00:00"_s
            << u"2026-12-05T00:00:00"_s << 5 << u"MM-dd"_s;
        // The same four-day span as above, but the ticks fall in two years, so the label has to
        // carry the year.
        QTest::newRow("into the next year")
            << QStringList{u"2026-12-30T10:00:00"_s, u"2027-01-02T10:00:00"_s} << u"2026-12-30T00:00:00"_s
            << u"2027-01-03T00:00:00"_s << 5 << u"yyyy-MM-dd"_s;
    }

    // The time axis ends and ticks on round times of the local clock (a
    // half hour, an hour, a midnight), with at most five ticks, each
    // labelled no longer than it needs.
    void timeTicksAreRound()
    {
        QFETCH(QStringList, starts);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(int, ticks);
        QFETCH(QString, format);
        QList<records::ExamRecord> exams;
        // These texts have no offset, so they are read as local time, in the zone main() sets.
        for (const QString& start : starts)
            exams.append(scoredRecord(u"林美玲"_s, u"A02"_s, 30, records::ExamRecord::Status::Completed,
                                      QDateTime::fromString(start, Qt::ISODate)));
        CandidateSpeeds chart;
        // Pointers are taken only once the list is complete: a later append could move the records
        // and leave them dangling.
        chart.setCandidate(u"林美玲"_s, pointersTo(exams));

        const auto* xAxis = qobject_cast<QDateTimeAxis*>(chart.chart()->axes(Qt::Horizontal).value(0));
        QVERIFY(xAxis);
        QCOMPARE(xAxis->min(), QDateTime::fromString(first, Qt::ISODate));
        QCOMPARE(xAxis->max(), QDateTime::fromString(last, Qt::ISODate));
        // Both ends count as ticks. Together with the ends checked above, this fixes the step
        // between them.
        QCOMPARE(xAxis->tickCount(), ticks);
        QCOMPARE(xAxis->format(), format);
    }

    // One exam still has a time axis around it.
    void oneExam()
    {
        const records::ExamRecord exam = afternoonExam(QStringLiteral("林美玲"), 42);
        CandidateSpeeds chart;
        chart.setCandidate(exam.candidate, {&exam});
        const auto* xAxis = qobject_cast<QDateTimeAxis*>(chart.chart()->axes(Qt::Horizontal).value(0));
        QVERIFY(xAxis);
        // The exam starts at 13:00, already a round time, so rounding outwards alone would leave
        // both ends on it and the axis without width. The strict comparisons demand room on each
        // side.
        QVERIFY(xAxis->min() < exam.started);
        QVERIFY(xAxis->max() > exam.started);
        QCOMPARE(chart.chart()->findChild<QLineSeries*>(QStringLiteral("speeds"))->points(),
                 QList<QPointF>{point(exam)});
    }

    // An empty candidate asks the user to choose one; a named candidate without a completed exam
    // is told so by name, whether the list is empty, lacks the name or holds only an abandoned
    // exam.
    void nothingToShow_data()
    {
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<bool>("withExams");
        QTest::addColumn<QString>("titleHas");
        QTest::newRow("no candidate chosen") << QString() << true << QStringLiteral("選一位考生");
        QTest::newRow("no exams") << QStringLiteral("陳大文") << false << QStringLiteral("陳大文 沒有完成的考試");
        QTest::newRow("nobody of that name") << QStringLiteral("張三") << true << QStringLiteral("張三 沒有完成的考試");
        QTest::newRow("only an abandoned exam")
            << QStringLiteral("abandoned") << true << QStringLiteral("abandoned 沒有完成的考試");
    }

    // No series, no axes, no legend drawn: a plain sentence instead, also
    // after a chart with points.
    void nothingToShow()
    {
        QFETCH(QString, candidate);
        QFETCH(bool, withExams);
        QFETCH(QString, titleHas);
        QList<records::ExamRecord> exams = classRecords();
        exams.append(afternoonExam(QStringLiteral("abandoned"), 30, records::ExamRecord::Status::Abandoned));
        CandidateSpeeds chart;
        // A new chart is already in the empty state, before any candidate is set.
        QVERIFY(shownSeries(chart).isEmpty());
        QVERIFY(shownAxes(chart).isEmpty());
        QVERIFY(!chart.chart()->legend()->isVisible());
        QVERIFY(chart.chart()->title().contains(QStringLiteral("選一位考生")));
        // Drawing a real candidate first means the checks below would catch points, axes or speech
        // left over from before.
        chart.setCandidate(QStringLiteral("林美玲"), pointersTo(exams));
        QCOMPARE(shownSeries(chart).size(), 2);

        chart.setCandidate(candidate, withExams ? pointersTo(exams) : QList<const records::ExamRecord*>());
        QVERIFY(shownSeries(chart).isEmpty());
        QVERIFY(shownAxes(chart).isEmpty());
        QVERIFY(!chart.chart()->legend()->isVisible());
        // The points must be gone, not merely hidden with their series.
        QVERIFY(chart.chart()->findChild<QLineSeries*>(QStringLiteral("speeds"))->points().isEmpty());
        QVERIFY2(chart.chart()->title().contains(titleHas), qPrintable(chart.chart()->title()));
        QCOMPARE(chart.accessibleName(), chart.chart()->title());
        QCOMPARE(chart.accessibleDescription(), QString());
    }

    // The view is sized by what its chart shows, as a splitter shares its
    // room by it: no larger than a sentence while nothing is shown, as large
    // as the axes and legend once a candidate is.
    void theViewIsSizedByWhatItShows()
    {
        const QList<records::ExamRecord> exams = classRecords();
        CandidateSpeeds chart;
        // Nothing is shown yet, so this is the least size the title alone needs.
        const QSize sentence = chart.chart()->minimumSize().toSize();
        QCOMPARE(chart.minimumSize(), sentence);
        QCOMPARE(chart.sceneRect(), chart.chart()->geometry());
        chart.setCandidate(u"林美玲"_s, pointersTo(exams));
        // Read again, since the chart's least size grows once its axes and legend are visible.
        const QSize drawn = chart.chart()->minimumSize().toSize();
        QVERIFY2(drawn.width() > sentence.width() && drawn.height() > sentence.height(),
                 qPrintable(u"%1x%2"_s.arg(drawn.width()).arg(drawn.height())));
        QCOMPARE(chart.minimumSize(), drawn);
        QCOMPARE(chart.sceneRect(), chart.chart()->geometry());
    }

    // Candidate after candidate, the chart is the one made at the start, its
    // series and axes fed anew.
    void madeOnce()
    {
        const QList<records::ExamRecord> exams = classRecords();
        CandidateSpeeds chart;
        // The pointers are kept from before any candidate is set, so the comparisons in the loop
        // are of identity: a series or axis deleted and made again would fail them, as would a
        // changed order.
        const QChart* made = chart.chart();
        const QList<QAbstractSeries*> series = made->series();
        const QList<QAbstractAxis*> axes = made->axes();
        QCOMPARE(series.size(), 2);
        QCOMPARE(axes.size(), 2);
        // The empty name in the middle takes the chart through its empty state and back, where
        // rebuilding would be most tempting.
        for (const QString& candidate : {u"陳大文"_s, QString(), u"張志強"_s, u"林美玲"_s}) {
            chart.setCandidate(candidate, pointersTo(exams));
            QCOMPARE(chart.chart(), made);
            QCOMPARE(made->series(), series);
            QCOMPARE(made->axes(), axes);
        }
        QCOMPARE(chart.chart()->findChild<QLineSeries*>(QStringLiteral("speeds"))->points(),
                 (QList<QPointF>{point(exams[4]), point(exams[5]), point(exams[6]), point(exams[7])}));
    }
};

// Written out in place of QTEST_MAIN so that the zone is set before the application exists and
// before any test reads a local time. The chart is a widget, so it needs a QApplication.
int main(int argc, char** argv)
{
    // The axis's round times are the local clock's: one zone for every run.
    qputenv("TZ", "Asia/Taipei");
    QApplication application(argc, argv);
    TestCandidateSpeeds test;
    // The result is nonzero if any test failed, and becomes the program's exit code.
    return QTest::qExec(&test, argc, argv);
}
#include "test_candidate_speeds.moc"

// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "practice/progress_figures.h"
#include "progress/progress_window.h"
#include "results_fixture.h"
#include "review/review_model.h"
#include "review/review_view.h"
#include "summary/candidate_speeds.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineSeries>
#include <QTemporaryDir>
#include <QtTest>

using records::ExamRecord;

namespace {

// Checks the figures drawn from a practice history at two levels over the same made-up runs.
// figures() hands the runs a filter admits straight to progressFigures(), while
// windowFollowsTheFilters() sets the window's own fields and reads back its label, chart and
// most-missed list. history() builds the runs afresh on each call, so no test depends on
// another's. The expected numbers follow from its speeds and dates, so a change there moves them
// in both tests.
const QString passageA = QStringLiteral("/home/me/第一篇.txt");
const QString passageB = QStringLiteral("/home/me/第二篇.txt");

// A completed run at noon of the day of December 2026 given.
ExamRecord runOn(int day, const QString& passage, int speed)
{
    ExamRecord run = plainRecord();  // 字 dealt, every third cell blank
    run.passagePath = passage;
    // Noon UTC falls on the same date in zones from UTC-12 to just under UTC+12, so the day holds
    // there in local time too.
    run.started = QDateTime(QDate(2026, 12, day), QTime(12, 0), Qt::UTC);
    run.ended = run.started.addSecs(120);
    run.speed = speed;
    // The limit the window's text states, 10 itself included: of the speeds 1 to 12, three pass.
    run.passed = speed >= 10;
    run.examId = QUuid::createUuid();
    if (passage == passageB) {
        // 一 dealt, ten blanks.
        run.expected = QString(exam::cellCount, u'一');
        // Writes by index, which does not grow a list, so plainRecord() must already have given
        // every cell an answer.
        for (int k = 0; k < exam::cellCount; ++k)
            run.answers[k] = k < 10 ? QString() : QStringLiteral("一");
    }
    return run;
}

// Passage A on December 1 to 12 at speeds 1 to 12, an abandoned run on the
// 12th; passage B on the 13th to 15th at 20, 30 and 5.
QList<ExamRecord> history()
{
    QList<ExamRecord> runs;
    for (int day = 1; day <= 12; ++day)
        runs.append(runOn(day, passageA, day));
    // Makes 16 runs of which 15 are completed. It carries plainRecord()'s blanks too, so counting
    // it would give 字 650 misses instead of 600.
    ExamRecord abandoned = runOn(12, passageA, 0);
    abandoned.status = ExamRecord::Status::Abandoned;
    runs.append(abandoned);
    // The newest run is the slowest of the three and fails, so the best speed cannot be had by
    // taking the last one.
    const int speedsB[] = {20, 30, 5};
    for (int i = 0; i < 3; ++i)
        runs.append(runOn(13 + i, passageB, speedsB[i]));
    return runs;
}

}  // namespace

class TestProgressWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(config_.isValid());
        // Set before any window is made, so that a later lookup of the variable finds the
        // temporary folder and not the user's own settings.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
    }

    void figures_data()
    {
        QTest::addColumn<QString>("passage");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("runs");
        QTest::addColumn<int>("completed");
        QTest::addColumn<int>("best");
        QTest::addColumn<double>("recentMedian");
        QTest::addColumn<int>("passed");
        // The last ten by start: A's 6 to 12, B's 20, 30 and 5.
        QTest::newRow("all") << QString() << QDate() << QDate() << 16 << 15 << 30 << 9.5 << 5;
        // The ten newest completed runs have speeds 3 to 12, the middle two 7 and 8, hence 7.5;
        // 10, 11 and 12 pass.
        QTest::newRow("passage A") << passageA << QDate() << QDate() << 13 << 12 << 12 << 7.5 << 3;
        // Fewer than ten runs: the median is taken over the five there are.
        QTest::newRow("December 1 to 5") << QString() << QDate(2026, 12, 1) << QDate(2026, 12, 5) << 5 << 5 << 5 << 3.0
                                         << 0;
        QTest::newRow("one day, both ends")
            << QString() << QDate(2026, 12, 14) << QDate(2026, 12, 14) << 1 << 1 << 30 << 30.0 << 1;
    }

    // The figures over the runs a filter admits: completed runs only count.
    void figures()
    {
        QFETCH(QString, passage);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        const QList<ExamRecord> runs = history();
        const practice::HistoryFilter filter{passage, from, to};
        // Holds pointers into `runs`, which must outlive it and stay unchanged.
        QList<const ExamRecord*> admitted;
        for (const ExamRecord& run : runs) {
            if (filter.admits(run))
                admitted.append(&run);
        }
        const practice::ProgressFigures figures = practice::progressFigures(admitted);
        QTEST(figures.runs, "runs");
        QTEST(figures.completed, "completed");
        // Both optionals are read unchecked, so each data row must admit at least one completed
        // run; nothingCompleted() covers the case without.
        QTEST(*figures.best, "best");
        QTEST(*figures.recentMedian, "recentMedian");
        QTEST(figures.passed, "passed");
    }

    void nothingCompleted()
    {
        const practice::ProgressFigures figures = practice::progressFigures({});
        QVERIFY(!figures.best && !figures.recentMedian);
        QCOMPARE(figures.completed, 0);
    }

    // The window: its figures, chart and most-missed list follow the filters.
    void windowFollowsTheFilters()
    {
        ProgressWindow window(history(), QStringLiteral("practice.csv"), {});
        auto* figures = window.findChild<QLabel*>(QStringLiteral("figures"));
        auto* passage = window.findChild<QComboBox*>(QStringLiteral("passage"));
        auto* from = window.findChild<QDateEdit*>(QStringLiteral("from"));
        auto* to = window.findChild<QDateEdit*>(QStringLiteral("to"));
        auto* speeds = window.findChild<CandidateSpeeds*>(QStringLiteral("speeds"));
        auto* missed = window.findChild<ReviewView*>(QStringLiteral("mostMissed"));
        QVERIFY(figures && passage && from && to && speeds && missed);
        // Looks the series up on each call, so the count stays right even if a filter change puts
        // a new series in the chart.
        const auto points = [speeds] {
            return speeds->chart()->findChild<QLineSeries*>(QStringLiteral("speeds"))->points().size();
        };

        // Every day of the history, every passage.
        QCOMPARE(from->date(), QDate(2026, 12, 1));
        QCOMPARE(to->date(), QDate(2026, 12, 15));
        // One entry for all passages, at index 0, then one for each of the two passages.
        QCOMPARE(passage->count(), 3);
        QVERIFY2(figures->text().contains(QStringLiteral("最佳速度：每分鐘 30 字")), qPrintable(figures->text()));
        QVERIFY(figures->text().contains(QStringLiteral("最近十次的速度中位數：每分鐘 9.5 字")));
        QVERIFY(figures->text().contains(QStringLiteral("合格標準：每分鐘 10 字；達到 5 次，共 15 次")));
        QCOMPARE(points(), 15);
        // 字: 50 blanks in each of 12 completed runs; 一: 10 in each of 3.
        QCOMPARE(missed->model().rowCount(), 2);
        QCOMPARE(missed->model().missed()[0].character, u'字');
        QCOMPARE(missed->model().missed()[0].times, 600);
        QCOMPARE(missed->model().missed()[1].times, 30);

        // Found by the path kept as the entry's data, whatever its place in the list. The checks
        // follow at once, with no wait, so the window must update within the change itself.
        passage->setCurrentIndex(passage->findData(passageB));
        QVERIFY(figures->text().contains(QStringLiteral("最佳速度：每分鐘 30 字")));
        QCOMPARE(points(), 3);
        QCOMPARE(missed->model().rowCount(), 1);
        QCOMPARE(missed->model().missed()[0].character, u'一');

        // Back to all passages first: passage B has no run by December 5, so the date filter alone
        // would leave nothing.
        passage->setCurrentIndex(0);
        to->setDate(QDate(2026, 12, 5));
        QVERIFY(figures->text().contains(QStringLiteral("最佳速度：每分鐘 5 字")));
        QCOMPARE(points(), 5);
        // The range now starts a day after it ends, December 6 to 5, and admits nothing.
        from->setDate(QDate(2026, 12, 6));
        QVERIFY2(figures->text().contains(QStringLiteral("練習 0 次")), qPrintable(figures->text()));
        QCOMPARE(points(), 0);
        QCOMPARE(missed->model().rowCount(), 0);
    }

    // A history not made yet: the window opens, saying there is nothing.
    void anEmptyHistory()
    {
        ProgressWindow window({}, QStringLiteral("practice.csv"), {});
        QVERIFY(window.findChild<QLabel*>(QStringLiteral("figures"))->text().contains(QStringLiteral("練習 0 次")));
        QCOMPARE(window.findChild<QComboBox*>(QStringLiteral("passage"))->count(), 1);
    }

private:
    QTemporaryDir config_;
};

QTEST_MAIN(TestProgressWindow)
#include "test_progress_window.moc"

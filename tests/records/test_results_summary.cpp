// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "class_fixture.h"

#include "records/results_source.h"
#include "records/results_summary.h"

#include <QTemporaryDir>

#include <QtTest>

using namespace Qt::StringLiterals;
using records::SpeedBand;
using Status = records::ExamRecord::Status;

namespace {

using BandCounts = std::array<int, records::speedBandCount>;

}  // namespace

// Checks the figures drawn from a list of exams: speed bands, completed and passed counts, pass
// rate and median speed. Qt Test calls a _data() slot first, then runs the slot of the same name
// once per row, which takes its columns back with QFETCH. Rows of summary_data() name exams by
// their places in classRecords(), so a change to that list or its order changes the expected
// figures. The same class is also written to a file and read back, and must give the same figures.
Q_DECLARE_METATYPE(records::SpeedBand)
Q_DECLARE_METATYPE(BandCounts)

class TestResultsSummary : public QObject {
    Q_OBJECT
private slots:
    // Each limit is tried from both sides, where an off-by-one would show: 14 is still PassTo14
    // and 15 already From15To29.
    void speedBands_data()
    {
        QTest::addColumn<int>("speed");
        QTest::addColumn<SpeedBand>("band");
        QTest::newRow("0") << 0 << SpeedBand::BelowPass;
        QTest::newRow("9") << 9 << SpeedBand::BelowPass;
        QTest::newRow("10, the pass mark") << 10 << SpeedBand::PassTo14;
        QTest::newRow("14") << 14 << SpeedBand::PassTo14;
        QTest::newRow("15") << 15 << SpeedBand::From15To29;
        QTest::newRow("29") << 29 << SpeedBand::From15To29;
        QTest::newRow("30") << 30 << SpeedBand::From30To49;
        QTest::newRow("49") << 49 << SpeedBand::From30To49;
        QTest::newRow("50") << 50 << SpeedBand::From50;
        QTest::newRow("75, every cell") << 75 << SpeedBand::From50;
    }

    void speedBands()
    {
        QFETCH(int, speed);
        QFETCH(SpeedBand, band);
        QCOMPARE(records::speedBand(speed), band);
    }

    // The class's exams, all or some of them (by their places in
    // classRecords()), as a filter would show them.
    void summary_data()
    {
        QTest::addColumn<QList<int>>("shownExams");
        QTest::addColumn<int>("completed");
        QTest::addColumn<int>("passed");
        // A QVariant can be empty, so a row can tell a rate of 0 from no rate at all.
        QTest::addColumn<QVariant>("passRate");     // invalid: none
        QTest::addColumn<QVariant>("medianSpeed");  // invalid: none
        QTest::addColumn<BandCounts>("bandCounts");
        // Ten of the twelve are completed, at speeds 9 10 14 15 20 29 30 49 50 75 when sorted: 9
        // of 10 pass, giving 0.9, and the median is (20 + 29) / 2 = 24.5. The bands hold 9; 10 and
        // 14; 15, 20 and 29; 30 and 49; 50 and 75.
        QTest::newRow("the whole class") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11} << 10 << 9 << QVariant(0.9)
                                         << QVariant(24.5) << BandCounts{1, 2, 3, 2, 2};
        // 14 15 29 and one abandoned at 30: an odd count's middle one.
        QTest::newRow("陳大文") << QList<int>{0, 1, 2, 3} << 3 << 3 << QVariant(1.0) << QVariant(15.0)
                                << BandCounts{0, 1, 2, 0, 0};
        // 30 49 50 9: one below the pass mark.
        QTest::newRow("林美玲") << QList<int>{4, 5, 6, 7} << 4 << 3 << QVariant(0.75) << QVariant(39.5)
                                << BandCounts{1, 0, 0, 2, 1};
        // 10 at the pass mark, 75, 20; the abandoned 60 counts nowhere.
        QTest::newRow("張志強") << QList<int>{8, 9, 10, 11} << 3 << 3 << QVariant(1.0) << QVariant(20.0)
                                << BandCounts{0, 1, 1, 0, 1};
        // Only the 10 passes, so the rate is 1 / 2 = 0.5, and the median is (9 + 10) / 2 = 9.5.
        QTest::newRow("9 and 10, the pass mark's edge")
            << QList<int>{7, 8} << 2 << 1 << QVariant(0.5) << QVariant(9.5) << BandCounts{1, 1, 0, 0, 0};
        // Abandoned exams are shown but not completed, so there is nothing to divide by and no
        // middle speed: both figures are absent, not 0.
        QTest::newRow("only abandoned exams")
            << QList<int>{3, 9} << 0 << 0 << QVariant() << QVariant() << BandCounts{0, 0, 0, 0, 0};
        QTest::newRow("nothing shown") << QList<int>{} << 0 << 0 << QVariant() << QVariant()
                                       << BandCounts{0, 0, 0, 0, 0};
    }

    void summary()
    {
        QFETCH(QList<int>, shownExams);
        QFETCH(int, completed);
        QFETCH(int, passed);
        QFETCH(QVariant, passRate);
        QFETCH(QVariant, medianSpeed);
        QFETCH(BandCounts, bandCounts);
        // The pointers in shown point into this list, so it must outlive them and stay unchanged
        // while they are used.
        const QList<records::ExamRecord> all = classRecords();
        QList<const records::ExamRecord*> shown;
        for (const int k : shownExams)
            shown.append(&all[k]);

        const records::ResultsSummary summary = records::summarize(shown);

        QCOMPARE(summary.shown, shownExams.size());
        QCOMPARE(summary.completed, completed);
        QCOMPARE(summary.passed, passed);
        // Presence is compared first: QCOMPARE returns from the slot on a mismatch, so the
        // dereference below never meets an empty optional.
        QCOMPARE(summary.passRate.has_value(), passRate.isValid());
        if (passRate.isValid())
            QCOMPARE(*summary.passRate, passRate.toDouble());
        QCOMPARE(summary.medianSpeed.has_value(), medianSpeed.isValid());
        if (medianSpeed.isValid())
            QCOMPARE(*summary.medianSpeed, medianSpeed.toDouble());
        QCOMPARE(summary.bandCounts, bandCounts);
    }

    // The class as a results file holds it, read back as the summary reads
    // it (without the boards): the same figures.
    void classFromItsFile()
    {
        const QTemporaryDir folder;
        const QString path = folder.filePath(u"class.csv"_s);
        QByteArray bytes = resultsFileStart();
        for (const records::ExamRecord& record : classRecords())
            bytes += records::csvRow(record);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        // Closing writes out what QFile still buffers, so that the reader finds every row.
        file.close();
        records::RecordProblem problem;

        const std::optional<records::ResultsRead> read =
            records::readResults(path, problem, records::BoardReading::Skipped);

        QVERIFY(read);
        QCOMPARE(read->unreadableRows, 0);
        QCOMPARE(read->records.size(), 12);
        const records::ResultsSummary summary = records::summarize(pointersTo(read->records));
        QCOMPARE(summary.shown, 12);
        QCOMPARE(summary.completed, 10);
        QCOMPARE(summary.passed, 9);
        // A missing figure becomes -1, which no rate or speed here equals, so it fails the
        // comparison instead of being dereferenced.
        QCOMPARE(summary.passRate.value_or(-1), 0.9);
        QCOMPARE(summary.medianSpeed.value_or(-1), 24.5);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(summary.bandCounts, (BandCounts{1, 2, 3, 2, 2}));
    }

    // The class's records are what the exam scored: the pass mark between
    // the 9 and the 10 is the exam's, and an abandoned exam keeps its score.
    void classIsScoredByTheExam()
    {
        const QList<records::ExamRecord> all = classRecords();
        // The size is checked first, as the places used below must exist.
        QCOMPARE(all.size(), 12);
        QCOMPARE(all[7].speed, 9);
        QVERIFY(!all[7].passed);
        QCOMPARE(all[8].speed, 10);
        QVERIFY(all[8].passed);
        QCOMPARE(all[9].status, Status::Abandoned);
        QCOMPARE(all[9].speed, 60);
    }

    // The order of the records is not the order of their speeds.
    void medianOfUnsortedSpeeds_data()
    {
        QTest::addColumn<QList<int>>("speeds");
        QTest::addColumn<double>("median");
        QTest::newRow("one") << QList<int>{33} << 33.0;
        QTest::newRow("falling, odd") << QList<int>{70, 40, 12} << 40.0;
        // Sorted, these are 3 17 20 41 50 60, so the median is (20 + 41) / 2 = 30.5; the middle
        // two as they stand, 41 and 17, would give 29.
        QTest::newRow("mixed, even") << QList<int>{50, 3, 41, 17, 60, 20} << 30.5;
        QTest::newRow("ties") << QList<int>{20, 20, 5, 20} << 20.0;
    }

    void medianOfUnsortedSpeeds()
    {
        QFETCH(QList<int>, speeds);
        QFETCH(double, median);
        QList<records::ExamRecord> exams;
        for (const int speed : speeds)
            exams.append(scoredRecord(u"考生"_s, u"A01"_s, speed, Status::Completed, QDateTime::currentDateTime()));

        const records::ResultsSummary summary = records::summarize(pointersTo(exams));

        QVERIFY(summary.medianSpeed.has_value());
        QCOMPARE(*summary.medianSpeed, median);
        // The median's selection leaves the speeds the histogram bins as they came.
        QCOMPARE(summary.speeds, speeds);
    }
};

QTEST_GUILESS_MAIN(TestResultsSummary)
#include "test_results_summary.moc"

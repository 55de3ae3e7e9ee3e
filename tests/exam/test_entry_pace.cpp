// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "exam/entry_pace.h"

#include <QtTest>

using namespace std::chrono_literals;

class TestEntryPace : public QObject {
    Q_OBJECT
private slots:
    // Arrivals as "NxC/G": N arrivals of C characters each, G ms after the
    // one before (the first of the exam G ms after its start).
    void tooFast_data()
    {
        QTest::addColumn<QString>("arrivals");
        QTest::addColumn<int>("tooFast");

        QTest::newRow("the record, 5 a second for the whole exam") << "600x1/200" << 0;
        QTest::newRow("a fast script through Chewing, 12 a second") << "300x1/83" << 0;
        QTest::newRow("the longest phrase at once at the start") << "1x39/0" << 0;
        // At the fastest typist's 18 keys a second: 39 characters after 40
        // keys (the sparsest Pinyin), after 78 (two keys a character).
        QTest::newRow("the sparsest phrase of 39, twice") << "1x39/0 1x39/2200" << 0;
        QTest::newRow("phrases of 39, each after 78 keys") << "1x39/0 20x39/4300" << 0;
        // Fcitx 5 Chewing commits the buffer's front as it grows, then the
        // rest at once.
        QTest::newRow("a buffer's front, then its rest") << "12x1/300 1x18/300 12x1/300 1x18/300" << 0;
        // xdotool type: the allowance of 45, then one in every 1000 / 105.
        QTest::newRow("a program typing the board, one every 7 ms") << "150x1/7" << 90;
        QTest::newRow("the board in one go") << "1x39/1000 1x39/0 1x39/0 1x33/0" << 105;
        QTest::newRow("20 a second, for ten seconds") << "200x1/50" << 6;
        QTest::newRow("nothing arrives") << "" << 0;
    }

    void tooFast()
    {
        QFETCH(QString, arrivals);
        QFETCH(int, tooFast);
        exam::EntryPace pace;
        std::chrono::milliseconds at{0};
        int noted = 0;
        for (const QString& run : arrivals.split(u' ', Qt::SkipEmptyParts)) {
            const QStringList parts = run.split(QRegularExpression(QStringLiteral("[x/]")));
            for (int i = 0; i < parts[0].toInt(); ++i) {
                at += std::chrono::milliseconds(parts[2].toInt());
                noted += pace.arrived(parts[1].toInt(), at);
            }
        }
        QCOMPARE(noted, tooFast);
    }

    void clearFillsTheAllowance()
    {
        exam::EntryPace pace;
        QCOMPARE(pace.arrived(45, 0ms), 0);
        QCOMPARE(pace.arrived(1, 0ms), 1);
        pace.clear();
        QCOMPARE(pace.arrived(45, 0ms), 0);
    }
};

QTEST_MAIN(TestEntryPace)
#include "test_entry_pace.moc"

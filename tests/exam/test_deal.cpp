// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "exam/board.h"
#include "exam/deal.h"
#include "passage_fixture.h"

#include <QtTest>

#include <cmath>
#include <set>

namespace {

const double largestDraw = std::nextafter(1.0, 0.0);

}  // namespace

class TestDeal : public QObject {
    Q_OBJECT
private slots:
    void dealsTheDrawnStretch_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<double>("draw");
        QTest::addColumn<int>("offset");
        QTest::newRow("151, largest draw") << 151 << largestDraw << 0;
        QTest::newRow("150: all of it") << 150 << largestDraw << 0;
        QTest::newRow("1000, draw 0") << 1000 << 0.0 << 0;
        QTest::newRow("1000, draw 0.5") << 1000 << 0.5 << 425;
        QTest::newRow("1000, largest draw") << 1000 << largestDraw << 849;
        // Offsets past the largest 16-bit integer.
        QTest::newRow("40000, draw 0.9") << 40'000 << 0.9 << 35'865;
        QTest::newRow("40000, largest draw") << 40'000 << largestDraw << 39'849;
    }

    // Cell k gets the character at offset + k; what follows the stretch is
    // kept, and a passage longer than 150 keeps at least its last character.
    void dealsTheDrawnStretch()
    {
        QFETCH(int, length);
        QFETCH(double, draw);
        QFETCH(int, offset);
        const QString passage = numberedPassage(length).text;

        const exam::Deal dealt = exam::deal(passage, draw);

        QCOMPARE(dealt.offset, qsizetype(offset));
        QCOMPARE(dealt.expected, passage.mid(offset, exam::cellCount));
        QCOMPARE(dealt.undealt, passage.mid(offset + exam::cellCount));
        QCOMPARE(dealt.undealt.isEmpty(), length == exam::cellCount);
    }

    void drawOfDealsItsOffset_data()
    {
        QTest::addColumn<int>("length");
        QTest::newRow("150") << 150;
        QTest::newRow("151") << 151;
        QTest::newRow("1000") << 1000;
        QTest::newRow("40000") << 40'000;
    }

    // Every offset a deal can have comes back from its draw, which is one
    // deal() takes: the first and the last of a long passage's among them.
    void drawOfDealsItsOffset()
    {
        QFETCH(int, length);
        const QString passage = numberedPassage(length).text;
        const qsizetype last = length == exam::cellCount ? 0 : length - exam::cellCount - 1;
        for (qsizetype offset = 0; offset <= last; offset += offset < 1000 || last - offset < 1000 ? 1 : 997) {
            const double draw = exam::drawOf(offset, length);
            QVERIFY2(draw >= 0.0 && draw < 1.0, qPrintable(QString::number(offset)));
            QCOMPARE(exam::deal(passage, draw).offset, offset);
        }
    }

    // Twenty draws in a row: each from [0, 1), and the generator reset from
    // the clock each time does not draw the same one every time.
    void timeOfDayDrawsDiffer()
    {
        std::set<double> draws;
        for (int i = 0; i < 20; ++i) {
            const double draw = exam::timeOfDayDraw();
            QVERIFY2(draw >= 0.0 && draw < 1.0, qPrintable(QString::number(draw, 'g', 17)));
            draws.insert(draw);
        }
        QVERIFY(draws.size() > 1);
    }
};

QTEST_GUILESS_MAIN(TestDeal)
#include "test_deal.moc"

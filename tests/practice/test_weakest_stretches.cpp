// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "exam/board.h"
#include "exam/deal.h"
#include "exam/exam.h"
#include "passage_fixture.h"
#include "practice/weakest_stretches.h"

#include <QtTest>

#include <cmath>

using practice::MissedCharacter;
using practice::WeightedStretch;

namespace {

const double largestDraw = std::nextafter(1.0, 0.0);

// 400 characters of 一, with 難 at 300 and 310 and 字 at 50: the stretches
// from 161 to 249 hold both 難, those from 151 to 160 one, those up to 50
// the 字.
QString passage()
{
    QString text(400, u'一');
    text[300] = u'難';
    text[310] = u'難';
    text[50] = u'字';
    return text;
}

// 難 missed three times, 字 once, and a character the passage does not hold.
const QList<MissedCharacter> missed{
    {.character = u'難', .times = 3},
    {.character = u'字', .times = 1},
    {.character = u'中', .times = 9},
};

}  // namespace

class TestWeakestStretches : public QObject {
    Q_OBJECT
private slots:
    // The stretches with at least half the most weight, each weighed by the
    // times its characters were missed.
    void stretchesHoldingTheMost()
    {
        const QList<WeightedStretch> stretches = practice::weakestStretches(passage(), missed);
        QList<WeightedStretch> expected;
        for (qsizetype offset = 151; offset <= 160; ++offset)
            expected.append({offset, 3});
        for (qsizetype offset = 161; offset <= 249; ++offset)
            expected.append({offset, 6});
        QCOMPARE(stretches, expected);
    }

    void dealsAWeakStretch_data()
    {
        QTest::addColumn<double>("uniform");
        QTest::addColumn<int>("offset");
        // 10 stretches of weight 3, then 89 of weight 6: 564 in all.
        QTest::newRow("lowest: the first") << 0.0 << 151;
        QTest::newRow("29 of 564: the last of weight 3") << 29.5 / 564 << 160;
        QTest::newRow("30 of 564: the first of weight 6") << 30.5 / 564 << 161;
        QTest::newRow("half: 282 of 564") << 0.5 << 161 + (282 - 30) / 6;
        QTest::newRow("highest: the last") << largestDraw << 249;
    }

    // A fixed random source deals the expected stretch, through the exam's
    // own deal.
    void dealsAWeakStretch()
    {
        QFETCH(double, uniform);
        QFETCH(int, offset);
        const QString text = passage();
        const double draw = practice::weakestStretchDraw(text, missed, uniform);
        const exam::Deal dealt = exam::deal(text, draw);
        QCOMPARE(dealt.offset, qsizetype(offset));
        QVERIFY(dealt.expected.contains(u'難'));
    }

    // With nothing missed that the passage holds, any stretch: the draw given.
    void nothingMissedAnyStretch()
    {
        const QList<MissedCharacter> elsewhere{{.character = u'中', .times = 4}};
        QVERIFY(practice::weakestStretches(passage(), elsewhere).isEmpty());
        QCOMPARE(practice::weakestStretchDraw(passage(), elsewhere, 0.25), 0.25);
        QCOMPARE(practice::weakestStretchDraw(passage(), {}, 0.75), 0.75);
    }

    // A passage of 150: its one stretch.
    void theOneStretch()
    {
        const QString text = passage().left(exam::cellCount);
        QCOMPARE(practice::weakestStretches(text, missed), (QList<WeightedStretch>{{0, 1}}));
        QCOMPARE(exam::deal(text, practice::weakestStretchDraw(text, missed, largestDraw)).offset, 0);
    }

    // The exam deals what the draw from the passage picks, the passage read
    // from its file at the start.
    void anExamDealsIt()
    {
        ProgramDirectory file;
        const QString text = passage();
        QByteArray big5;
        for (QChar c : text)
            big5 += c == u'難' ? "\xC3\xF8" : c == u'字' ? "\xA6\x72" : "\xA4\x40";
        file.write(big5);
        exam::Exam exam(file.passagePath());
        exam.setDraw(exam::Exam::PassageDraw(
            [](QStringView read) { return practice::weakestStretchDraw(read, missed, largestDraw); }));
        exam.start();
        QCOMPARE(exam.offset(), qsizetype(249));
        QCOMPARE(exam.expected(), text.mid(249, exam::cellCount));
        exam.stop();
    }
};

QTEST_GUILESS_MAIN(TestWeakestStretches)
#include "test_weakest_stretches.moc"

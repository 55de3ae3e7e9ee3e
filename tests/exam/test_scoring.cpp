// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "exam/board.h"
#include "exam/scoring.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Expected characters that are all different and none of them "X".
QString expectedText()
{
    // Consecutive code points from U+4E00 guarantee that no two cells share an expected character,
    // so an answer matched against a neighbouring cell would show up as a failure.
    QString text;
    for (int k = 0; k < exam::cellCount; ++k)
        text += QChar(char16_t(u'一' + k));
    return text;
}

// U+932F lies far above the run that expectedText() builds (U+4E00 to U+4E95 for 150 cells), so it
// can't match any of those cells by accident.
const QString wrong = u"錯"_s;

}  // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus `_data`. The pairing goes by name, so a data slot need not stand next to its test. Each
// QFETCH must repeat a column's name and type exactly.
class TestScoring : public QObject {
    Q_OBJECT
private slots:
    void scores_data()
    {
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("speed");
        QTest::addColumn<bool>("passed");
        // The rows sit on both sides of the pass mark of 20 hits. Speed is half the hits, rounded
        // down: 19 gives 9, and 20 and 21 both give 10.
        QTest::newRow("none") << 0 << 0 << false;
        QTest::newRow("19") << 19 << 9 << false;
        QTest::newRow("20") << 20 << 10 << true;
        QTest::newRow("21") << 21 << 10 << true;
        QTest::newRow("all 150") << 150 << 75 << true;
    }

    // The first `right` cells are right; the rest alternate between blank
    // and a wrong character.
    void scores()
    {
        QFETCH(int, right);
        QFETCH(int, speed);
        QFETCH(bool, passed);
        const QString expected = expectedText();
        exam::Answers answers;
        for (int k = 0; k < exam::cellCount; ++k)
            answers[k] = k < right ? QString(expected[k]) : k % 2 ? wrong : QString();

        const exam::Score score = exam::score(answers, expected);

        for (int k = 0; k < exam::cellCount; ++k) {
            const exam::ScoredCell& cell = score.cells[k];
            // Names the failing cell in the message; the local variable keeps the bytes alive
            // while QVERIFY2 uses the pointer from constData().
            const QByteArray where = "cell " + QByteArray::number(k);
            // Mirrors the fill above: past `right`, even cells are blank and odd ones wrong. With
            // right = 19, cell 19 holds the wrong character and cell 20 is blank.
            const bool blank = k >= right && k % 2 == 0;
            // Only a blank is replaced by the mark; a wrong character must come back as it was
            // typed.
            QVERIFY2(cell.text == (blank ? u"X"_s : answers[k]), where.constData());
            QVERIFY2(cell.marked == blank, where.constData());
            QVERIFY2(cell.right == (k < right), where.constData());
            QVERIFY2(cell.red() == (k >= right), where.constData());
        }
        QCOMPARE(score.hits, right);
        QCOMPARE(score.speed, speed);
        QCOMPARE(score.passed, passed);
    }

    void markingAndScoring_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("text");  // what the cell shows after the time-out
        QTest::addColumn<bool>("marked");
        QTest::addColumn<bool>("right");
        QTest::addColumn<bool>("red");
        QTest::newRow("right") << u"國"_s << u"國"_s << u"國"_s << false << true << false;
        QTest::newRow("blank") << QString() << u"國"_s << u"X"_s << true << false << true;
        // One space counts as blank and gets the mark, while two spaces are kept as typed text
        // that is simply wrong.
        QTest::newRow("single space") << u" "_s << u"國"_s << u"X"_s << true << false << true;
        QTest::newRow("two spaces") << u"  "_s << u"國"_s << u"  "_s << false << false << true;
        // Only the first character of a longer answer decides, and the whole answer stays on show.
        QTest::newRow("two, right first") << u"國家"_s << u"國"_s << u"國家"_s << false << true << false;
        QTest::newRow("two, right second") << u"家國"_s << u"國"_s << u"家國"_s << false << false << true;
        QTest::newRow("wrong") << u"家"_s << u"國"_s << u"家"_s << false << false << true;
        QTest::newRow("case differs") << u"x"_s << u"X"_s << u"x"_s << false << false << true;
        // The mark shows a blank; it is never what was typed.
        QTest::newRow("blank, expected X") << QString() << u"X"_s << u"X"_s << true << false << true;
        QTest::newRow("space, expected X") << u" "_s << u"X"_s << u"X"_s << true << false << true;
        QTest::newRow("X typed, expected X") << u"X"_s << u"X"_s << u"X"_s << false << true << false;
    }

    void blanksUnderXPrompts_data()
    {
        QTest::addColumn<QString>("line");   // repeated to fill the board's prompts
        QTest::addColumn<QString>("typed");  // what every cell under an "X" holds; the others stay empty
        QTest::addColumn<int>("hits");
        QTest::newRow("X光, nothing typed") << u"X光檢查很重要。"_s << QString() << 0;
        QTest::newRow("X光, spaces") << u"X光檢查很重要。"_s << u" "_s << 0;
        // The line has eight characters with its "X" first, so the prompts hold "X" at cells 0, 8,
        // ... 144: 19 cells, one short of a pass.
        QTest::newRow("X光, X typed") << u"X光檢查很重要。"_s << u"X"_s << 19;
        QTest::newRow("all X, nothing typed") << u"X"_s << QString() << 0;
        QTest::newRow("all X, spaces") << u"X"_s << u" "_s << 0;
        QTest::newRow("all X, X typed") << u"X"_s << u"X"_s << 150;
    }

    // A board whose prompts hold "X": blanks read "X" in red and score
    // nothing; only an "X" typed counts.
    void blanksUnderXPrompts()
    {
        QFETCH(QString, line);
        QFETCH(QString, typed);
        QFETCH(int, hits);
        // The extra copy makes up for the integer division: 150 / 8 is 18, and 19 copies give 152
        // characters, cut to 150.
        const QString expected = line.repeated(exam::cellCount / line.size() + 1).left(exam::cellCount);
        exam::Answers answers;
        for (int k = 0; k < exam::cellCount; ++k)
            answers[k] = expected[k] == u'X' ? typed : QString();

        const exam::Score score = exam::score(answers, expected);

        for (int k = 0; k < exam::cellCount; ++k) {
            const exam::ScoredCell& cell = score.cells[k];
            const QByteArray where = "cell " + QByteArray::number(k);
            const bool typedX = expected[k] == u'X' && typed == u"X";
            // The text is "X" whether typed or marked, so only the flags below tell the two apart.
            QVERIFY2(cell.text == u"X"_s, where.constData());
            QVERIFY2(cell.marked == !typedX, where.constData());
            QVERIFY2(cell.right == typedX, where.constData());
            QVERIFY2(cell.red() == !typedX, where.constData());
        }
        QCOMPARE(score.hits, hits);
        QCOMPARE(score.speed, hits / 2);
        QCOMPARE(score.passed, hits >= 20);
    }

    // Cell 0 is the case; cell 1 is right and every other cell wrong, so the
    // case alone decides between one hit and two.
    void markingAndScoring()
    {
        QFETCH(QString, answer);
        QFETCH(QString, expected);
        QFETCH(QString, text);
        QFETCH(bool, marked);
        QFETCH(bool, right);
        QFETCH(bool, red);
        QString expectedCells = expectedText();
        // front() needs a non-empty string, so every row must supply an expected character.
        expectedCells[0] = expected.front();
        exam::Answers answers;
        answers[0] = answer;
        answers[1] = expectedCells[1];
        for (int k = 2; k < exam::cellCount; ++k)
            answers[k] = wrong;

        const exam::Score score = exam::score(answers, expectedCells);

        const exam::ScoredCell& cell = score.cells[0];
        QCOMPARE(cell.text, text);
        QCOMPARE(cell.marked, marked);
        QCOMPARE(cell.right, right);
        QCOMPARE(cell.red(), red);
        // Cell 1 always adds one hit, so speed is 2 / 2 = 1 when the case is right and 1 / 2 = 0
        // otherwise; neither total comes near a pass.
        QCOMPARE(score.hits, right ? 2 : 1);
        QCOMPARE(score.speed, right ? 1 : 0);
        QVERIFY(!score.passed);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestScoring)
#include "test_scoring.moc"

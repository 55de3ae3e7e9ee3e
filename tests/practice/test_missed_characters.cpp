// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "exam/board.h"
#include "practice/missed_characters.h"
#include "results_fixture.h"

#include <QtTest>

using practice::MissedCharacter;
using records::ExamRecord;

namespace {

// A run of 150 cells dealt "一二三…" over and over (cell k expects the
// (k % 10)th of them), every cell right but those `changes` sets.
ExamRecord run(const QList<std::pair<int, QString>>& changes, ExamRecord::Status status = ExamRecord::Status::Completed)
{
    static const QString digits = QStringLiteral("一二三四五六七八九十");
    ExamRecord record = plainRecord();
    record.status = status;
    record.expected.clear();
    record.answers.clear();
    for (int k = 0; k < exam::cellCount; ++k) {
        record.expected += digits[k % 10];
        record.answers.append(QString(digits[k % 10]));
    }
    for (const auto& [cell, text] : changes)
        record.answers[cell] = text;
    return record;
}

}  // namespace

class TestMissedCharacters : public QObject {
    Q_OBJECT
private slots:
    // Wrong and blank cells, each character once in the order of its first
    // cell; a cell of two characters is wrong only when its first is; what
    // was typed instead is each kept once.
    void aRunsMisses()
    {
        const ExamRecord board = run({{12, QStringLiteral("參")},    // 三, wrong
                                      {2, QString()},                // 三, blank
                                      {22, QStringLiteral("參")},    // 三 again, the same wrong answer
                                      {32, QStringLiteral("山水")},  // 三, two characters, the first wrong
                                      {5, QStringLiteral("六月")},   // 六, two characters, the first right: right
                                      {149, QString()}});            // 十, blank in the last cell

        const QList<MissedCharacter> missed = practice::missedIn(board);

        const QList<MissedCharacter> expected{
            {.character = u'三',
             .times = 4,
             .blanks = 1,
             .typed = {QStringLiteral("參"), QStringLiteral("山水")},
             .first = 2},
            {.character = u'十', .times = 1, .blanks = 1, .typed = {}, .first = 149},
        };
        QCOMPARE(missed, expected);
    }

    // A blank under an "X" prompt is wrong, a typed "X" right, as the exam
    // scored them.
    void anXPromptsMisses()
    {
        const QList<MissedCharacter> missed = practice::missedIn(xPromptRecord());
        QCOMPARE(missed.size(), 2);
        QCOMPARE(missed[0].character, u'X');
        QCOMPARE(missed[0].times, 2);
        QCOMPARE(missed[0].blanks, 1);
        QCOMPARE(missed[0].typed, QStringList{QStringLiteral("x")});
        QCOMPARE(missed[1].character, u'字');
        QCOMPARE(missed[1].typed.first(), QStringLiteral("X"));
    }

    // A record read without its board misses nothing (and does not crash).
    void noBoardNoMisses() { QVERIFY(practice::missedIn(ExamRecord{}).isEmpty()); }

    // Over runs: the most missed first, ties in the order met, counted over
    // completed runs only; a limit keeps the first few.
    void mostMissedOverRuns()
    {
        const ExamRecord first = run({{0, QString()}, {3, QStringLiteral("事")}});              // 一, 四
        const ExamRecord second = run({{13, QStringLiteral("試")}, {23, QString()}, {1, {}}});  // 四 twice, 二
        const ExamRecord abandoned = run({{4, QString()}, {14, {}}, {24, {}}, {34, {}}}, ExamRecord::Status::Abandoned);
        const ExamRecord interrupted = run({{4, QString()}}, ExamRecord::Status::Interrupted);

        const QList<MissedCharacter> missed = practice::mostMissed({&first, &abandoned, &second, &interrupted});

        QCOMPARE(missed.size(), 3);
        QCOMPARE(missed[0].character, u'四');
        QCOMPARE(missed[0].times, 3);
        QCOMPARE(missed[0].blanks, 1);
        QCOMPARE(missed[0].typed, (QStringList{QStringLiteral("事"), QStringLiteral("試")}));
        QCOMPARE(missed[1].character, u'一');
        QCOMPARE(missed[2].character, u'二');
        QCOMPARE(missed[2].first, qsizetype(exam::cellCount + 1));

        const QList<MissedCharacter> two = practice::mostMissed({&first, &second}, 2);
        QCOMPARE(two, missed.first(2));
    }
};

QTEST_GUILESS_MAIN(TestMissedCharacters)
#include "test_missed_characters.moc"

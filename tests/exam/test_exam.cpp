// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "exam/board.h"
#include "exam/exam.h"
#include "exam_countdown.h"
#include "passage_fixture.h"
#include "window/problem_text.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using State = exam::Exam::State;

namespace {

// An exam on a data.txt of its own, with the stretch picked by `draw`.
struct Fixture {
    explicit Fixture(const QByteArray& passage, std::chrono::milliseconds tick, double draw = 0.0)
    {
        directory.write(passage);
        exam.setTickInterval(tick);
        exam.setDraw([draw] { return draw; });
    }

    ProgramDirectory directory;
    exam::Exam exam{directory.passagePath()};
    QSignalSpy states{&exam, &exam::Exam::stateChanged};
    QSignalSpy prompts{&exam, &exam::Exam::promptRevealed};
    QSignalSpy seconds{&exam, &exam::Exam::secondsLeftChanged};
    QSignalSpy failures{&exam, &exam::Exam::failed};
};

QList<State> statesOf(const QSignalSpy& spy)
{
    QList<State> states;
    for (const QList<QVariant>& signal : spy)
        states << signal.at(0).value<State>();
    return states;
}

QList<int> intsOf(const QSignalSpy& spy)
{
    QList<int> values;
    for (const QList<QVariant>& signal : spy)
        values << signal.at(0).toInt();
    return values;
}

// Fails unless the spy saw cells 0 to 149 revealed in order, each with its
// expected character.
void compareReveal(const QSignalSpy& prompts, const QString& expected)
{
    QCOMPARE(prompts.count(), exam::cellCount);
    for (int k = 0; k < exam::cellCount; ++k) {
        QCOMPARE(prompts.at(k).at(0).toInt(), k);
        QCOMPARE(prompts.at(k).at(1).value<QChar>(), expected.at(k));
    }
}

// Runs the event loop until the exam reaches `state`. Not QTRY_: its polling
// sleeps 10 ms at a time, which would hold back a short tick.
[[nodiscard]] bool waitForState(exam::Exam& exam, State state, int timeoutMs = 30000)
{
    QSignalSpy changes(&exam, &exam::Exam::stateChanged);
    const QDeadlineTimer deadline(timeoutMs);
    while (exam.state() != state && !deadline.hasExpired())
        changes.wait(int(std::max<qint64>(1, deadline.remainingTime())));
    return exam.state() == state;
}

// When the first tick comes, in milliseconds since `clock` started; -1 until then.
struct FirstTick {
    FirstTick(exam::Exam& exam, const QElapsedTimer& clock)
    {
        QObject::connect(&exam, &exam::Exam::secondsLeftChanged, &context, [this, &clock](int left) {
            if (left < exam::examSeconds && at < 0)
                at = clock.elapsed();
        });
    }

    QObject context;
    qint64 at = -1;
};

}  // namespace

class TestExam : public QObject {
    Q_OBJECT
private slots:
    // The start deals the drawn stretch and shows 120 at once; the prompts
    // follow one per turn of the event loop, none inside start() itself.
    void revealsOnePromptPerTurn()
    {
        const NumberedPassage passage = numberedPassage(1000);
        Fixture f(passage.bytes, 1h, 0.5);

        f.exam.start();

        QCOMPARE(f.exam.state(), State::Revealing);
        QCOMPARE(statesOf(f.states), QList<State>{State::Revealing});
        QCOMPARE(intsOf(f.seconds), QList<int>{exam::examSeconds});
        QCOMPARE(f.exam.secondsLeft(), exam::examSeconds);
        QCOMPARE(f.prompts.count(), 0);
        QCOMPARE(f.exam.expected(), passage.text.mid(425, exam::cellCount));
        QCOMPARE(f.exam.undealt(), passage.text.mid(425 + exam::cellCount));
        QVERIFY(countdownOf(f.exam)->isActive());

        for (int k = 0; k < exam::cellCount; ++k) {
            QCOMPARE(f.exam.state(), State::Revealing);
            QCoreApplication::processEvents();
            QCOMPARE(f.prompts.count(), k + 1);
        }
        compareReveal(f.prompts, f.exam.expected());
        QCOMPARE(f.exam.state(), State::Running);
        QCOMPARE(statesOf(f.states), (QList<State>{State::Revealing, State::Running}));

        QCoreApplication::processEvents();
        QCOMPARE(f.prompts.count(), exam::cellCount);
        QCOMPARE(f.seconds.count(), 1);
    }

    // Ticks are handled between two prompts, and the reveal carries on from
    // where it was. A slow prompt (as a window painting it may be) lets a
    // 1 ms tick fall due inside the reveal.
    void ticksArriveDuringTheReveal()
    {
        int revealed = 0;
        QList<int> revealedAtTick;
        QList<State> stateAtTick;
        Fixture f(numberedPassage(1000).bytes, 1ms);
        connect(&f.exam, &exam::Exam::promptRevealed, &f.exam, [&](int cell, QChar) {
            ++revealed;
            if (cell == 10)
                std::this_thread::sleep_for(20ms);
        });
        connect(&f.exam, &exam::Exam::secondsLeftChanged, &f.exam, [&](int left) {
            if (left < exam::examSeconds) {
                revealedAtTick << revealed;
                stateAtTick << f.exam.state();
            }
        });

        f.exam.start();
        QTRY_VERIFY_WITH_TIMEOUT(f.exam.state() != State::Revealing, 20000);

        const auto inside = std::find_if(revealedAtTick.cbegin(), revealedAtTick.cend(),
                                         [](int n) { return n > 0 && n < exam::cellCount; });
        QVERIFY2(inside != revealedAtTick.cend(), "no tick between two prompts");
        QCOMPARE(stateAtTick.at(inside - revealedAtTick.cbegin()), State::Revealing);
        compareReveal(f.prompts, f.exam.expected());
        const QList<int> left = intsOf(f.seconds);
        for (qsizetype i = 1; i < left.size(); ++i)
            QCOMPARE(left.at(i), left.at(i - 1) - 1);
    }

    // A whole exam on a short tick: the countdown, its beeps, the score of
    // the answers set, and nothing after the time-out.
    void runsAWholeExam()
    {
        QList<std::pair<int, int>> beeps;  // seconds left, beeps wanted
        std::vector<exam::Score> scores;
        Fixture f(numberedPassage(1000).bytes, 5ms);
        connect(&f.exam, &exam::Exam::beepWanted, &f.exam, [&](int count) {
            beeps.append({f.exam.secondsLeft(), count});
        });
        connect(&f.exam, &exam::Exam::finished, &f.exam, [&](const exam::Score& score) { scores.push_back(score); });

        f.exam.start();
        const QString expected = f.exam.expected();
        for (int k = 0; k < 21; ++k)
            f.exam.setAnswer(k, QString(expected[k]));
        f.exam.setAnswer(21, u"錯"_s);
        f.exam.setAnswer(22, u" "_s);
        QVERIFY(waitForState(f.exam, State::Finished));

        QList<int> countdown;
        for (int left = exam::examSeconds; left >= 0; --left)
            countdown << left;
        QCOMPARE(intsOf(f.seconds), countdown);
        QList<std::pair<int, int>> expectedBeeps;
        for (int left = 10; left >= 1; --left)
            expectedBeeps.append({left, 1});
        expectedBeeps.append({0, 11});
        QCOMPARE(beeps, expectedBeeps);

        QCOMPARE(scores.size(), std::size_t(1));
        const exam::Score& score = scores.front();
        QCOMPARE(score.hits, 21);
        QCOMPARE(score.speed, 10);
        QVERIFY(score.passed);
        QVERIFY(score.cells[20].right && !score.cells[20].red());
        QCOMPARE(score.cells[21].text, u"錯"_s);
        QVERIFY(score.cells[21].red() && !score.cells[21].marked);
        QCOMPARE(score.cells[22].text, u"X"_s);
        QVERIFY(score.cells[22].marked && score.cells[exam::lastCell].marked);

        QCOMPARE(f.exam.state(), State::Finished);
        QCOMPARE(statesOf(f.states), (QList<State>{State::Revealing, State::Running, State::Finished}));
        QCOMPARE(f.exam.secondsLeft(), 0);
        QVERIFY(!countdownOf(f.exam)->isActive());
        QTest::qWait(100);  // twenty ticks' worth: nothing follows the time-out
        QCOMPARE(f.seconds.count(), countdown.size());
        QCOMPARE(beeps.size(), expectedBeeps.size());
        QCOMPARE(scores.size(), std::size_t(1));
    }

    // The countdown is precise and begins at the start: its first tick is a
    // whole period away, even when the exam object has been there a while.
    void firstTickIsAFullIntervalAfterStart()
    {
        const auto interval = 300ms;
        Fixture f(numberedPassage(1000).bytes, interval);
        QCOMPARE(countdownOf(f.exam)->timerType(), Qt::PreciseTimer);
        QTest::qWait(int(interval.count() / 2));
        QElapsedTimer clock;
        const FirstTick firstTick(f.exam, clock);

        clock.start();
        f.exam.start();

        QTRY_VERIFY_WITH_TIMEOUT(firstTick.at >= 0, 20000);
        QVERIFY2(firstTick.at >= interval.count(), qPrintable(u"first tick after %1 ms"_s.arg(firstTick.at)));
    }

    // From a scored board: the answers are cleared, the file is read again
    // and a new stretch dealt, and the countdown starts over.
    void restartsFromFinished()
    {
        Fixture f(numberedPassage(1000).bytes, 5ms);
        f.exam.start();
        for (int k = 0; k < exam::cellCount; ++k)
            f.exam.setAnswer(k, u"中"_s);
        QVERIFY(waitForState(f.exam, State::Finished));

        const NumberedPassage second = numberedPassage(3000);
        f.directory.write(second.bytes);
        f.exam.setDraw([] { return 0.5; });
        const auto interval = 300ms;
        f.exam.setTickInterval(interval);
        f.states.clear();
        f.prompts.clear();
        f.seconds.clear();
        QTest::qWait(int(interval.count() / 2));
        QElapsedTimer clock;
        const FirstTick firstTick(f.exam, clock);

        clock.start();
        f.exam.start();

        QCOMPARE(f.exam.state(), State::Revealing);
        QCOMPARE(statesOf(f.states), QList<State>{State::Revealing});
        QCOMPARE(intsOf(f.seconds), QList<int>{exam::examSeconds});
        for (int k = 0; k < exam::cellCount; ++k)
            QVERIFY2(f.exam.answers()[k].isEmpty(), qPrintable(u"cell %1"_s.arg(k)));
        QCOMPARE(f.exam.expected(), second.text.mid(1425, exam::cellCount));
        QCOMPARE(f.exam.offset(), 1425);
        QCOMPARE(f.exam.undealt(), second.text.mid(1425 + exam::cellCount));
        QTRY_COMPARE_WITH_TIMEOUT(f.prompts.count(), exam::cellCount, 20000);
        compareReveal(f.prompts, f.exam.expected());
        QTRY_VERIFY_WITH_TIMEOUT(firstTick.at >= 0, 20000);
        QVERIFY2(firstTick.at >= interval.count(), qPrintable(u"first tick after %1 ms"_s.arg(firstTick.at)));
    }

    // A click on start during an exam changes nothing: no new deal, no
    // cleared answers, no second reveal.
    void startIsIgnoredDuringAnExam()
    {
        Fixture f(numberedPassage(1000).bytes, 1h);
        int draws = 0;
        f.exam.setDraw([&draws] {
            ++draws;
            return 0.0;
        });
        f.exam.start();
        f.exam.setAnswer(0, u"中"_s);
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();

        f.exam.start();

        QCOMPARE(f.exam.state(), State::Revealing);
        QVERIFY(waitForState(f.exam, State::Running));
        f.exam.start();
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();

        QCOMPARE(f.exam.state(), State::Running);
        QCOMPARE(draws, 1);
        QCOMPARE(f.exam.answers()[0], u"中"_s);
        QCOMPARE(statesOf(f.states), (QList<State>{State::Revealing, State::Running}));
        QCOMPARE(intsOf(f.seconds), QList<int>{exam::examSeconds});
        compareReveal(f.prompts, f.exam.expected());
    }

    // With the real draw, exam after exam: the stretch moves, and wherever
    // it lies it is the passage's characters in order, never its last one.
    void successiveExamsDealDifferentStretches()
    {
        const NumberedPassage passage = numberedPassage(40'000);
        ProgramDirectory directory;
        directory.write(passage.bytes);
        exam::Exam exam(directory.passagePath());
        exam.setTickInterval(1ms);
        std::set<qsizetype> offsets;
        for (int round = 0; round < 5; ++round) {
            exam.start();
            QCOMPARE(exam.state(), State::Revealing);
            const qsizetype offset = passage.text.size() - exam::cellCount - exam.undealt().size();
            QVERIFY2(offset >= 0 && offset <= passage.text.size() - exam::cellCount - 1,
                     qPrintable(QString::number(offset)));
            QCOMPARE(exam.expected(), passage.text.mid(offset, exam::cellCount));
            QCOMPARE(exam.offset(), offset);
            offsets.insert(offset);
            QVERIFY(waitForState(exam, State::Finished));
        }
        QVERIFY(offsets.size() > 1);
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("bytes");  // null: no data.txt at all
        QTest::addColumn<QString>("says");      // %1: the full path
        QTest::newRow("missing file") << QByteArray() << u"找不到題目檔 %1。"_s;
        QTest::newRow("empty file") << QByteArray("") << u"題目檔 %1 是空的"_s;
        QTest::newRow("149 characters") << numberedPassage(149).bytes + "\r\n" + numberedPassage(400).bytes
                                        << u"題目檔 %1 的題目只有 149 個字，至少需要 150 個字。"_s;
        QTest::newRow("empty first line")
            << "\n" + numberedPassage(400).bytes
            << u"題目檔 %1 的題目只有 0 個字，至少需要 150 個字。題目是檔案的第一行，到第一個半形逗號「,」為止。"_s;
    }

    // An unreadable or short passage: one report naming the file, and
    // nothing runs behind it, not even after another start.
    void failures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, says);
        Fixture f(numberedPassage(1000).bytes, 5ms);
        if (bytes.isNull())
            QVERIFY(QFile::remove(f.directory.passagePath()));
        else
            f.directory.write(bytes);

        f.exam.start();

        QTRY_COMPARE_WITH_TIMEOUT(f.failures.count(), 1, 20000);
        const auto problem = f.failures.at(0).at(0).value<exam::PassageProblem>();
        const QString message = ProblemText::passage(problem);
        QVERIFY2(message.contains(says.arg(f.directory.passagePath())), qPrintable(message));
        QCOMPARE(problem.path, f.directory.passagePath());
        QCOMPARE(f.exam.state(), State::Failed);
        QCOMPARE(statesOf(f.states), (QList<State>{State::Revealing, State::Failed}));
        QVERIFY(!countdownOf(f.exam)->isActive());
        const qsizetype shown = f.seconds.count();
        QTest::qWait(50);  // ten ticks' worth
        QCOMPARE(f.seconds.count(), shown);
        QCOMPARE(f.prompts.count(), 0);

        f.exam.start();
        QTest::qWait(50);

        QCOMPARE(f.failures.count(), 1);
        QCOMPARE(f.exam.state(), State::Failed);
        QCOMPARE(f.states.count(), 2);
        QCOMPARE(f.seconds.count(), shown);
    }

    // The window closed during the reveal: no prompt and no tick after it,
    // and no exam again.
    void stopEndsTheRevealForGood()
    {
        Fixture f(numberedPassage(1000).bytes, 5ms);
        f.exam.start();
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
        QCOMPARE(f.exam.state(), State::Revealing);
        const qsizetype revealed = f.prompts.count();
        QVERIFY(revealed < exam::cellCount);

        f.exam.stop();

        QCOMPARE(f.exam.state(), State::Stopped);
        QCOMPARE(statesOf(f.states), (QList<State>{State::Revealing, State::Stopped}));
        QVERIFY(!countdownOf(f.exam)->isActive());
        const qsizetype shown = f.seconds.count();
        QTest::qWait(100);  // twenty ticks' worth
        QCOMPARE(f.prompts.count(), revealed);
        QCOMPARE(f.seconds.count(), shown);

        f.exam.start();
        QTest::qWait(50);

        QCOMPARE(f.exam.state(), State::Stopped);
        QCOMPARE(f.states.count(), 2);
        QCOMPARE(f.prompts.count(), revealed);
        QCOMPARE(f.seconds.count(), shown);
    }
};

QTEST_GUILESS_MAIN(TestExam)
#include "test_exam.moc"

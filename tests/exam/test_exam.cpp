// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "exam/board.h"
#include "exam/exam.h"
#include "exam_countdown.h"
#include "passage_fixture.h"
#include "words/passage_words.h"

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

// The integrity's counts of what it lets through or refuses unseen, in whole
// seconds of the exam: "untyped 1, fast 143/2 2-4" (characters/times
// first-last); empty when there are none.
QString noteIntegrity(const exam::Integrity& integrity)
{
    QStringList noted;
    if (integrity.refusedUntypedCommits > 0)
        noted << u"untyped %1"_s.arg(integrity.refusedUntypedCommits);
    if (integrity.refusedAccessibleWrites > 0)
        noted << u"written %1"_s.arg(integrity.refusedAccessibleWrites);
    const auto entries = [&](const char* what, const exam::Integrity::Entries& entries) {
        if (!entries.empty())
            noted << u"%1 %2/%3 %4-%5"_s.arg(QLatin1StringView(what))
                         .arg(entries.characters)
                         .arg(entries.times)
                         .arg(std::chrono::duration_cast<std::chrono::seconds>(entries.first).count())
                         .arg(std::chrono::duration_cast<std::chrono::seconds>(entries.last).count());
    };
    entries("unverified", integrity.unverifiedCommits);
    entries("fast", integrity.tooFast);
    entries("plain", integrity.plainKeys);
    return noted.join(u", ");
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

// The machine's clocks as an exam reads them: the steady clock, moved on by
// `moved` (the monotonic clock, as if the program had been held that long
// without a tick), the boot-time clock ahead of it by `slept` more (as after
// a suspend), and the wall clock, which runs with the boot-time one from the
// system's time now, set forward by `jumped` (back when negative). `last` is
// the monotonic reading the exam took last; the others are taken right after
// one, and made from it.
struct TestClocks {
    explicit TestClocks(exam::Exam& exam)
    {
        // The steady clock read first: the wall clock is never behind the system's.
        const std::chrono::nanoseconds now = steady();
        wallAhead = std::chrono::system_clock::now().time_since_epoch() - now;
        exam.setClocks([this] { return last = steady() + moved; }, [this] { return last + slept; },
                       [this] { return last + slept + wallAhead + jumped; });
    }

    static std::chrono::nanoseconds steady() { return std::chrono::steady_clock::now().time_since_epoch(); }

    std::chrono::nanoseconds moved{0};
    std::chrono::nanoseconds slept{0};
    std::chrono::nanoseconds jumped{0};
    std::chrono::nanoseconds last{0};
    std::chrono::nanoseconds wallAhead{0};
};

// Every change of the clock and every beep of one exam, with the monotonic
// reading the exam took for it; the start's reading is the first.
struct Countdown {
    Countdown(exam::Exam& exam, const TestClocks& clocks)
    {
        QObject::connect(&exam, &exam::Exam::secondsLeftChanged, &context, [this, &clocks](int left) {
            shown << left;
            readings.push_back(clocks.last);
        });
        QObject::connect(&exam, &exam::Exam::beepWanted, &context, [this, &exam](int count) {
            beeps.append({exam.secondsLeft(), count});
        });
    }

    // Fails unless every second shown is the time truly left at its tick
    // and lower than the one before, and a beep came for each of the last
    // ten seconds shown and for none other, eleven at the time-out.
    void check(std::chrono::milliseconds second) const
    {
        QVERIFY(!shown.isEmpty());
        QCOMPARE(shown.front(), exam::examSeconds);
        QCOMPARE(shown.back(), 0);
        QList<std::pair<int, int>> wanted;
        for (qsizetype i = 1; i < shown.size(); ++i) {
            const auto since = readings[i] - readings.front();
            const int left = int(std::max<qint64>(0, exam::examSeconds - since / second));
            QVERIFY2(shown[i] == left, qPrintable(u"tick %1 shows %2, %3 left"_s.arg(i).arg(shown[i]).arg(left)));
            QVERIFY2(shown[i] < shown[i - 1], qPrintable(u"tick %1"_s.arg(i)));
            if (shown[i] > 0 && shown[i] <= 10)
                wanted.append({shown[i], 1});
        }
        wanted.append({0, 11});
        QCOMPARE(beeps, wanted);
    }

    // The start's reading to the time-out's.
    std::chrono::nanoseconds timeOut() const { return readings.back() - readings.front(); }

    QObject context;
    QList<int> shown;
    std::vector<std::chrono::nanoseconds> readings;
    QList<std::pair<int, int>> beeps;  // seconds left, beeps wanted
};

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

// When an exam is stopped.
enum class Moment { Idle, Revealing, Running, Finished, Failed };

}  // namespace

Q_DECLARE_METATYPE(Moment)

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

    // A stretch dealt elsewhere: no passage file is read (this one is not
    // even Big5), the exam takes the id and the stretch it is given, and
    // runs and is scored as any other.
    void startsAStretchDealtElsewhere()
    {
        Fixture f("not a passage", 5ms);
        const QString stretch = numberedPassage(1000).text.mid(300, exam::cellCount);
        const QUuid id = QUuid::createUuid();
        QVERIFY(f.exam.startDealt(id, {300, stretch, u"後"_s}));
        QCOMPARE(f.exam.state(), State::Revealing);
        QCOMPARE(f.exam.id(), id);
        QCOMPARE(f.exam.expected(), stretch);
        QCOMPARE(f.exam.offset(), 300);
        QCOMPARE(f.exam.undealt(), u"後"_s);
        QVERIFY(f.exam.startedAt().isValid());
        QCOMPARE(intsOf(f.seconds), QList<int>{exam::examSeconds});
        f.exam.setAnswer(0, QString(stretch[0]));
        QSignalSpy finished(&f.exam, &exam::Exam::finished);
        QVERIFY(waitForState(f.exam, State::Finished));
        compareReveal(f.prompts, stretch);
        QCOMPARE(f.failures.count(), 0);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).value<exam::Score>().hits, 1);
        // Again from Finished, not while one runs.
        const QUuid next = QUuid::createUuid();
        QVERIFY(f.exam.startDealt(next, {0, stretch, QString()}));
        QVERIFY(!f.exam.startDealt(QUuid::createUuid(), {0, stretch, QString()}));
        QCOMPARE(f.exam.id(), next);
    }

    void refusesAStretchUnfitForTheBoard_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("nullId");
        QTest::newRow("one short") << exam::cellCount - 1 << false;
        QTest::newRow("one over") << exam::cellCount + 1 << false;
        QTest::newRow("empty") << 0 << false;
        QTest::newRow("no id") << exam::cellCount << true;
    }
    void refusesAStretchUnfitForTheBoard()
    {
        QFETCH(int, length);
        QFETCH(bool, nullId);
        Fixture f("not a passage", 1h);
        QVERIFY(!f.exam.startDealt(nullId ? QUuid() : QUuid::createUuid(), {0, QString(length, u'字'), QString()}));
        QCOMPARE(f.exam.state(), State::Idle);
        QCOMPARE(f.states.count(), 0);
        QCOMPARE(f.seconds.count(), 0);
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
        const TestClocks clocks(f.exam);
        const Countdown countdown(f.exam, clocks);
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
        QVERIFY(waitForState(f.exam, State::Finished));
        countdown.check(1ms);
    }

    // A whole exam on a short tick: the countdown, its beeps, the score of
    // the answers set, and nothing after the time-out. The tick is long
    // enough for a busy machine to show every second.
    void runsAWholeExam()
    {
        QList<std::pair<int, int>> beeps;  // seconds left, beeps wanted
        std::vector<exam::Score> scores;
        Fixture f(numberedPassage(1000).bytes, 20ms);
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
        // On the machine's own clocks: no stall, no suspend.
        QVERIFY(f.exam.integrity().clean());
        QVERIFY(!countdownOf(f.exam)->isActive());
        QTest::qWait(200);  // ten ticks' worth: nothing follows the time-out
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

    void heldLoop_data()
    {
        // Each hold comes at the first tick showing at most `at` seconds,
        // and keeps the event loop from running for `held`.
        QTest::addColumn<QList<int>>("at");
        QTest::addColumn<QList<int>>("held");  // milliseconds
        QTest::addColumn<int>("stalls");       // holds of more than a second
        QTest::newRow("never held") << QList<int>{} << QList<int>{} << 0;
        QTest::newRow("across the warnings") << QList<int>{12} << QList<int>{200} << 0;
        QTest::newRow("a stall") << QList<int>{100} << QList<int>{1300} << 1;
        QTest::newRow("two stalls") << QList<int>{110, 50} << QList<int>{1100, 1100} << 2;
        QTest::newRow("past the time-out") << QList<int>{3} << QList<int>{1200} << 1;
    }

    // However long the event loop is held, the clock shows the time truly
    // left at the next tick, the seconds held through are neither shown nor
    // beeped, and the time-out comes 120 exam seconds after the start (or
    // at once when a hold outlasts them). A hold of over a second is noted.
    void heldLoop()
    {
        QFETCH(QList<int>, at);
        QFETCH(QList<int>, held);
        QFETCH(int, stalls);
        constexpr auto second = 25ms;
        Fixture f(numberedPassage(1000).bytes, second);
        const TestClocks clocks(f.exam);
        const Countdown countdown(f.exam, clocks);
        QList<std::pair<int, int>> swallowed;  // the seconds each hold must swallow, from and to
        std::chrono::nanoseconds lastHoldEnd{0};
        connect(&f.exam, &exam::Exam::secondsLeftChanged, &f.exam, [&](int left) {
            if (swallowed.size() == at.size() || left > at[swallowed.size()])
                return;
            const auto hold = std::chrono::milliseconds(held[swallowed.size()]);
            swallowed.append({left - 1, left - int(hold / second) + 1});
            std::this_thread::sleep_for(hold);
            lastHoldEnd = TestClocks::steady();
        });

        f.exam.start();
        const auto startedOn = clocks.last;
        QVERIFY(waitForState(f.exam, State::Finished, 30000));

        countdown.check(second);
        QCOMPARE(swallowed.size(), at.size());
        for (const auto& [from, to] : swallowed) {
            for (int left = from; left >= std::max(to, 1); --left)
                QVERIFY2(!countdown.shown.contains(left), qPrintable(u"%1 shown after a hold"_s.arg(left)));
        }
        const auto due = std::max(startedOn + exam::examSeconds * second, lastHoldEnd) - startedOn;
        QVERIFY2(countdown.timeOut() >= due && countdown.timeOut() < due + 250ms,
                 qPrintable(u"time-out %1 ms after the start, due after %2 ms"_s.arg(countdown.timeOut().count() / 1e6)
                                .arg(due.count() / 1e6)));
        // Measured to the end of the time-out's tick.
        QCOMPARE(f.exam.elapsed(), std::chrono::duration_cast<std::chrono::milliseconds>(clocks.last - startedOn));
        QVERIFY(f.exam.elapsed() < countdown.timeOut() + 50ms);
        const exam::Integrity& integrity = f.exam.integrity();
        QCOMPARE(integrity.stalls.size(), stalls);
        for (qsizetype i = 0, k = 0; i < held.size(); ++i) {
            if (held[i] <= 1000)
                continue;
            // As late as the hold was long, less the part of a second the
            // tick held was still away.
            const auto stall = integrity.stalls[k++];
            QVERIFY2(stall > std::chrono::milliseconds(held[i]) - second - 5ms
                         && stall < std::chrono::milliseconds(held[i]) + 250ms,
                     qPrintable(u"a hold of %1 ms noted as a stall of %2 ms"_s.arg(held[i]).arg(stall.count())));
        }
        QCOMPARE(integrity.suspended, 0ms);
    }

    void suspends_data()
    {
        // At the first tick showing at most each of `at`, the boot-time
        // clock jumps ahead by `slept`: the machine slept that long.
        QTest::addColumn<QList<int>>("at");
        QTest::addColumn<QList<int>>("slept");  // milliseconds
        QTest::addColumn<int>("suspended");     // milliseconds noted
        QTest::newRow("one") << QList<int>{60} << QList<int>{30'000} << 30'000;
        QTest::newRow("two") << QList<int>{100, 20} << QList<int>{5'000, 600'000} << 605'000;
        QTest::newRow("a wobble of the readings") << QList<int>{60} << QList<int>{50} << 0;
    }

    // A suspend is noted, and the exam goes on as if it had not been: the
    // monotonic clock, which the countdown runs on, stands still meanwhile.
    void suspends()
    {
        QFETCH(QList<int>, at);
        QFETCH(QList<int>, slept);
        QFETCH(int, suspended);
        constexpr auto second = 25ms;
        Fixture f(numberedPassage(1000).bytes, second);
        TestClocks clocks(f.exam);
        const Countdown countdown(f.exam, clocks);
        qsizetype done = 0;
        connect(&f.exam, &exam::Exam::secondsLeftChanged, &f.exam, [&](int left) {
            if (done < at.size() && left <= at[done])
                clocks.slept += std::chrono::milliseconds(slept[done++]);
        });

        f.exam.start();
        QVERIFY(waitForState(f.exam, State::Finished, 30000));

        QCOMPARE(done, at.size());
        QCOMPARE(f.exam.integrity().suspended, std::chrono::milliseconds(suspended));
        QVERIFY(f.exam.integrity().stalls.isEmpty());
        countdown.check(second);
        QVERIFY2(countdown.timeOut() < exam::examSeconds * second + 250ms,
                 qPrintable(u"time-out %1 ms after the start"_s.arg(countdown.timeOut().count() / 1e6)));
    }

    void wallClockJumps_data()
    {
        // At the first tick showing at most each of `at`, the wall clock is
        // set by `jumped` and the machine has slept `slept` (the wall clock
        // running on meanwhile, as it does); with `stops` the window is then
        // closed before another tick.
        QTest::addColumn<QList<int>>("at");
        QTest::addColumn<QList<int>>("jumped");  // milliseconds
        QTest::addColumn<QList<int>>("slept");   // milliseconds
        QTest::addColumn<bool>("stops");
        QTest::addColumn<QList<int>>("noted");  // milliseconds, each jump noted
        QTest::newRow("set forward an hour")
            << QList<int>{60} << QList<int>{3'600'000} << QList<int>{0} << false << QList<int>{3'600'000};
        QTest::newRow("set back an hour")
            << QList<int>{60} << QList<int>{-3'600'000} << QList<int>{0} << false << QList<int>{-3'600'000};
        QTest::newRow("forward, then back") << QList<int>{100, 20} << QList<int>{3'600'000, -3'600'000}
                                            << QList<int>{0, 0} << false << QList<int>{3'600'000, -3'600'000};
        QTest::newRow("set back, then the window closed")
            << QList<int>{60} << QList<int>{-3'600'000} << QList<int>{0} << true << QList<int>{-3'600'000};
        QTest::newRow("small steps that add up to a jump") << QList<int>{100, 60, 20} << QList<int>{1'500, 1'500, -500}
                                                           << QList<int>{0, 0, 0} << false << QList<int>{3'000};
        QTest::newRow("a second and a half")
            << QList<int>{60} << QList<int>{1'500} << QList<int>{0} << false << QList<int>{};
        QTest::newRow("a suspend, no jump")
            << QList<int>{60} << QList<int>{0} << QList<int>{30'000} << false << QList<int>{};
        QTest::newRow("a suspend and a jump back")
            << QList<int>{60} << QList<int>{-10'000} << QList<int>{30'000} << false << QList<int>{-10'000};
    }

    // The exam runs on the monotonic clock whatever the wall clock does: its
    // end time is its start time and its elapsed time, and each jump of the
    // wall clock by more than a couple of seconds is noted, by how much and
    // which way; a suspend, through which the wall clock runs on, is none.
    void wallClockJumps()
    {
        QFETCH(QList<int>, at);
        QFETCH(QList<int>, jumped);
        QFETCH(QList<int>, slept);
        QFETCH(bool, stops);
        QFETCH(QList<int>, noted);
        constexpr auto second = 10ms;
        Fixture f(numberedPassage(1000).bytes, second);
        TestClocks clocks(f.exam);
        const Countdown countdown(f.exam, clocks);
        QSignalSpy abandoned(&f.exam, &exam::Exam::abandoned);
        qsizetype done = 0;
        connect(&f.exam, &exam::Exam::secondsLeftChanged, &f.exam, [&](int left) {
            if (done >= at.size() || left > at[done])
                return;
            clocks.jumped += std::chrono::milliseconds(jumped[done]);
            clocks.slept += std::chrono::milliseconds(slept[done]);
            if (++done == at.size() && stops)
                f.exam.stop();
        });

        const QDateTime before = QDateTime::currentDateTime();
        f.exam.start();
        const QDateTime after = QDateTime::currentDateTime();
        QVERIFY(waitForState(f.exam, stops ? State::Stopped : State::Finished, 30000));

        QCOMPARE(done, at.size());
        QCOMPARE(abandoned.count(), stops ? 1 : 0);
        QList<std::chrono::milliseconds> jumps;
        for (const int jump : noted)
            jumps << std::chrono::milliseconds(jump);
        QCOMPARE(f.exam.integrity().clockJumps, jumps);
        QCOMPARE(f.exam.integrity().clean(), noted.isEmpty() && slept == QList<int>(slept.size(), 0));
        // The start was read before any jump; the end follows from it.
        QVERIFY(f.exam.startedAt() >= before && f.exam.startedAt() <= after);
        const qint64 lasted = f.exam.startedAt().msecsTo(f.exam.endedAt());
        QVERIFY2(std::abs(lasted - f.exam.elapsed().count()) <= 1,
                 qPrintable(u"ended %1 ms after the start, elapsed %2 ms"_s.arg(lasted).arg(f.exam.elapsed().count())));
        if (!stops) {
            countdown.check(second);
            QVERIFY(f.exam.elapsed() >= exam::examSeconds * second);
        }
    }

    // Each start makes the exam's id and start time afresh; its elapsed
    // time runs from the start and stands still from the time-out on, and
    // its end time is the time-out's.
    void idStartTimeAndElapsed()
    {
        constexpr auto second = 5ms;
        Fixture f(numberedPassage(1000).bytes, second);
        const TestClocks clocks(f.exam);
        QVERIFY(f.exam.id().isNull());
        QList<QUuid> ids;
        for (int round = 0; round < 3; ++round) {
            const QDateTime before = QDateTime::currentDateTime();
            f.exam.start();
            const QDateTime after = QDateTime::currentDateTime();
            const auto startedOn = clocks.last;
            QVERIFY(!f.exam.id().isNull());
            QVERIFY(!ids.contains(f.exam.id()));
            ids << f.exam.id();
            QVERIFY(f.exam.startedAt() >= before && f.exam.startedAt() <= after);
            QVERIFY(f.exam.startedAt().offsetFromUtc() == before.offsetFromUtc());
            QVERIFY(f.exam.endedAt().isNull());

            const auto early = f.exam.elapsed();
            QTest::qWait(20);
            QVERIFY2(f.exam.elapsed() >= early + 20ms, qPrintable(QString::number(f.exam.elapsed().count())));
            QVERIFY(waitForState(f.exam, State::Finished));
            const QDateTime finished = QDateTime::currentDateTime();
            const QDateTime endedAt = f.exam.endedAt();
            QVERIFY(endedAt > f.exam.startedAt() && endedAt <= finished);
            const auto atTimeOut = std::chrono::duration_cast<std::chrono::milliseconds>(clocks.last - startedOn);
            QCOMPARE(f.exam.elapsed(), atTimeOut);
            QVERIFY(atTimeOut >= exam::examSeconds * second);
            QTest::qWait(20);
            QCOMPARE(f.exam.elapsed(), atTimeOut);
            QCOMPARE(f.exam.endedAt(), endedAt);
            QCOMPARE(f.exam.id(), ids.back());
        }
    }

    void abandoned_data()
    {
        QTest::addColumn<Moment>("moment");  // when the exam is stopped
        QTest::addColumn<int>("typed");      // cells answered right before it
        QTest::addColumn<bool>("abandons");
        QTest::newRow("idle") << Moment::Idle << 0 << false;
        QTest::newRow("revealing") << Moment::Revealing << 0 << true;
        QTest::newRow("running, nothing typed") << Moment::Running << 0 << true;
        QTest::newRow("running, 21 typed") << Moment::Running << 21 << true;
        QTest::newRow("finished") << Moment::Finished << 21 << false;
        QTest::newRow("failed") << Moment::Failed << 0 << false;
    }

    // Stopped mid-exam, the exam reports the board scored as it stands, once,
    // and is never finished; stopped at any other moment it reports nothing.
    void abandoned()
    {
        QFETCH(Moment, moment);
        QFETCH(int, typed);
        QFETCH(bool, abandons);
        Fixture f(numberedPassage(1000).bytes, moment == Moment::Finished ? 5ms : 1h);
        if (moment == Moment::Failed)
            f.directory.write("short");
        const TestClocks clocks(f.exam);
        QSignalSpy abandoned(&f.exam, &exam::Exam::abandoned);
        QSignalSpy finished(&f.exam, &exam::Exam::finished);
        std::chrono::nanoseconds startedOn{0};
        if (moment != Moment::Idle) {
            f.exam.start();
            startedOn = clocks.last;
        }
        if (moment == Moment::Running || moment == Moment::Finished)
            QVERIFY(waitForState(f.exam, State::Running));
        for (int k = 0; k < typed; ++k)
            f.exam.setAnswer(k, QString(f.exam.expected()[k]));
        f.exam.setAnswer(typed, u"錯"_s);
        if (moment == Moment::Finished)
            QVERIFY(waitForState(f.exam, State::Finished));
        QCOMPARE(f.exam.state(), moment == Moment::Revealing ? State::Revealing
                                 : moment == Moment::Idle    ? State::Idle
                                 : moment == Moment::Failed  ? State::Failed
                                 : moment == Moment::Running ? State::Running
                                                             : State::Finished);
        const qsizetype finishes = finished.count();
        const QDateTime endedBefore = f.exam.endedAt();
        const QDateTime beforeStop = QDateTime::currentDateTime();

        f.exam.stop();

        QCOMPARE(f.exam.state(), State::Stopped);
        QCOMPARE(finished.count(), finishes);
        QCOMPARE(abandoned.count(), abandons ? 1 : 0);
        if (!abandons) {
            QCOMPARE(f.exam.endedAt(), endedBefore);
            return;
        }
        QVERIFY(f.exam.endedAt() >= beforeStop && f.exam.endedAt() <= QDateTime::currentDateTime());
        const auto score = abandoned.at(0).at(0).value<exam::Score>();
        QCOMPARE(score.hits, typed);
        QCOMPARE(score.speed, typed / 2);
        QCOMPARE(score.cells[typed].text, u"錯"_s);
        QVERIFY(score.cells[typed].red() && !score.cells[typed].marked);
        QVERIFY(score.cells[exam::lastCell].marked);
        const auto atStop = std::chrono::duration_cast<std::chrono::milliseconds>(clocks.last - startedOn);
        QCOMPARE(f.exam.elapsed(), atStop);
        QTest::qWait(20);
        QCOMPARE(f.exam.elapsed(), atStop);
        QCOMPARE(abandoned.count(), 1);
    }

    void integrity_data()
    {
        // The steps, taken while the exam runs on a clock moved on by hand:
        // "+N" N seconds pass, "out" the window becomes inactive, "in"
        // active again, "paste" and "commit" refusals, "stop" the window
        // closed, "end" the time-out.
        QTest::addColumn<QStringList>("before");  // taken before the start
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("after");  // taken once the exam is over
        QTest::addColumn<int>("inactive");       // seconds
        QTest::addColumn<int>("pastes");
        QTest::addColumn<int>("commits");
        // "untyped", "written" (through the accessibility interface) and
        // "unverified N", "fast N", "plain N" characters, as noteIntegrity
        // below words them.
        QTest::addColumn<QString>("noted");
        // What the exam signalled as it noted it, in the same words, with
        // "out" for the window left.
        QTest::addColumn<QString>("signalled");
        QTest::newRow("clean") << QStringList{} << QStringList{"+30", "end"} << QStringList{} << 0 << 0 << 0
                               << QString() << QString();
        QTest::newRow("away twice") << QStringList{}
                                    << QStringList{"+2", "out", "+3", "in", "+1", "out", "+4", "in", "end"}
                                    << QStringList{} << 7 << 0 << 0 << QString() << u"out, out"_s;
        QTest::newRow("away at the time-out") << QStringList{} << QStringList{"+2", "out", "+5", "end"} << QStringList{}
                                              << 5 << 0 << 0 << QString() << u"out"_s;
        QTest::newRow("away when closed") << QStringList{} << QStringList{"out", "+6", "stop"} << QStringList{} << 6
                                          << 0 << 0 << QString() << u"out"_s;
        QTest::newRow("away from before the start")
            << QStringList{"out", "+50", "paste"} << QStringList{"+4", "in", "end"} << QStringList{} << 4 << 0 << 0
            << QString() << QString();
        QTest::newRow("away after the end")
            << QStringList{} << QStringList{"end"} << QStringList{"out", "+9", "in", "paste"} << 0 << 0 << 0
            << QString() << QString();
        QTest::newRow("refusals") << QStringList{} << QStringList{"paste", "commit", "+1", "paste", "end"}
                                  << QStringList{"paste", "commit"} << 0 << 2 << 1 << QString()
                                  << u"paste, commit, paste"_s;
        // Each kept with the elapsed time it came at: the first two seconds
        // in, the last four.
        QTest::newRow("noted") << QStringList{"untyped", "written", "fast 9"}
                               << QStringList{"+2",     "untyped", "written", "written",  "unverified 25",
                                              "fast 3", "plain 1", "+2",      "fast 140", "unverified 0",
                                              "end"}
                               << QStringList{"untyped", "fast 1", "plain 5"} << 0 << 0 << 0
                               << u"untyped 1, written 2, unverified 25/1 2-2, fast 143/2 2-4, plain 1/1 2-2"_s
                               << u"untyped, written, written, unverified 25, fast 3, plain 1, fast 140"_s;
    }

    // Time the window was not active and refused pastes and commits are
    // counted during an exam only, from its start on.
    void integrity()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, after);
        QFETCH(int, inactive);
        QFETCH(int, pastes);
        QFETCH(int, commits);
        QFETCH(QString, noted);
        QFETCH(QString, signalled);
        Fixture f(numberedPassage(1000).bytes, 1h);
        TestClocks clocks(f.exam);
        auto take = [&](const QString& step) {
            if (step.startsWith(u'+'))
                clocks.moved += std::chrono::seconds(step.mid(1).toInt());
            else if (step == u"out" || step == u"in")
                f.exam.setWindowActive(step == u"in");
            else if (step == u"paste")
                f.exam.noteRefusedPaste();
            else if (step == u"commit")
                f.exam.noteRefusedCommit();
            else if (step == u"untyped")
                f.exam.noteRefusedUntypedCommit();
            else if (step == u"written")
                f.exam.noteRefusedAccessibleWrite();
            else if (step.startsWith(u"unverified "))
                f.exam.noteUnverifiedCommit(step.section(u' ', 1).toInt());
            else if (step.startsWith(u"fast "))
                f.exam.noteTooFast(step.section(u' ', 1).toInt());
            else if (step.startsWith(u"plain "))
                f.exam.notePlainKeys(step.section(u' ', 1).toInt());
            else if (step == u"stop")
                f.exam.stop();
            else if (step == u"end") {
                // The time-out comes at once on a one-millisecond second.
                f.exam.setTickInterval(1ms);
                QVERIFY(waitForState(f.exam, State::Finished));
            }
        };
        // A finished exam first: what it counted is not carried over.
        f.exam.start();
        f.exam.noteRefusedPaste();
        f.exam.setTickInterval(1ms);
        QVERIFY(waitForState(f.exam, State::Finished));
        f.exam.setTickInterval(1h);
        for (const QString& step : before)
            take(step);

        QStringList said;
        connect(&f.exam, &exam::Exam::noted, &f.exam, [&said](exam::IntegrityNote note, int count) {
            using Note = exam::IntegrityNote;
            const std::pair<Note, const char*> words[] = {
                {Note::RefusedPaste, "paste"},
                {Note::RefusedCommit, "commit"},
                {Note::RefusedUntypedCommit, "untyped"},
                {Note::RefusedAccessibleWrite, "written"},
                {Note::UnverifiedCommit, "unverified"},
                {Note::TooFast, "fast"},
                {Note::PlainKeys, "plain"},
                {Note::WindowLeft, "out"},
            };
            for (const auto& [kind, word] : words) {
                if (kind != note)
                    continue;
                const bool entry = note == Note::UnverifiedCommit || note == Note::TooFast || note == Note::PlainKeys;
                said << (entry ? u"%1 %2"_s.arg(QLatin1String(word)).arg(count) : QString::fromLatin1(word));
                return;
            }
            said << u"other"_s;
        });
        f.exam.start();
        QVERIFY(waitForState(f.exam, State::Running));
        for (const QString& step : steps)
            take(step);
        const exam::Integrity atEnd = f.exam.integrity();
        for (const QString& step : after)
            take(step);

        for (const exam::Integrity& integrity : {atEnd, f.exam.integrity()}) {
            // The real time the steps took comes on top of the moves.
            QVERIFY2(integrity.inactive >= std::chrono::seconds(inactive)
                         && integrity.inactive < std::chrono::seconds(inactive) + (inactive ? 2s : 1ms),
                     qPrintable(QString::number(integrity.inactive.count())));
            QCOMPARE(integrity.refusedPastes, pastes);
            QCOMPARE(integrity.refusedCommits, commits);
            QCOMPARE(noteIntegrity(integrity), noted);
            QCOMPARE(integrity.clean(), inactive == 0 && pastes == 0 && commits == 0 && noted.isEmpty());
        }
        QCOMPARE(said.join(u", "_s), signalled);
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
        const QString message = PassageWords::problem(problem);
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

    void answersOnlyDuringAnExam_data()
    {
        QTest::addColumn<Moment>("moment");
        QTest::addColumn<bool>("stopped");  // and then stopped, as the window closes
        QTest::addColumn<bool>("taken");
        QTest::newRow("idle") << Moment::Idle << false << false;
        QTest::newRow("revealing") << Moment::Revealing << false << true;
        QTest::newRow("running") << Moment::Running << false << true;
        QTest::newRow("finished") << Moment::Finished << false << false;
        QTest::newRow("failed") << Moment::Failed << false << false;
        QTest::newRow("stopped while running") << Moment::Running << true << false;
        QTest::newRow("stopped after the time-out") << Moment::Finished << true << false;
    }

    // An answer counts only while the exam is dealt or runs: the "X"s the
    // scored board shows, or a cell written after the window closed, change
    // nothing of what the exam holds.
    void answersOnlyDuringAnExam()
    {
        QFETCH(Moment, moment);
        QFETCH(bool, stopped);
        QFETCH(bool, taken);
        Fixture f(numberedPassage(1000).bytes, moment == Moment::Finished ? 5ms : 1h);
        if (moment == Moment::Failed)
            f.directory.write("short");
        if (moment != Moment::Idle)
            f.exam.start();
        if (moment == Moment::Running || moment == Moment::Finished) {
            QVERIFY(waitForState(f.exam, State::Running));
            f.exam.setAnswer(0, u"中"_s);
        }
        if (moment == Moment::Finished)
            QVERIFY(waitForState(f.exam, State::Finished));
        if (stopped)
            f.exam.stop();
        const exam::Answers before = f.exam.answers();

        f.exam.setAnswer(0, u"X"_s);
        f.exam.setAnswer(exam::lastCell, u"X"_s);

        exam::Answers expected = before;
        if (taken)
            expected[0] = expected[exam::lastCell] = u"X"_s;
        QVERIFY(f.exam.answers() == expected);
        QCOMPARE(f.exam.answers()[0], taken ? u"X"_s : before[0]);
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

// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "exam/start_countdown.h"

#include <QSignalSpy>
#include <QtTest>

#include <time.h>

using namespace std::chrono_literals;
using exam::StartCountdown;
using std::chrono::nanoseconds;

namespace {

nanoseconds monotonicNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::chrono::seconds(now.tv_sec) + nanoseconds(now.tv_nsec);
}

QList<int> secondsSaid(const QSignalSpy& spy)
{
    QList<int> seconds;
    for (const QList<QVariant>& arguments : spy)
        seconds.append(arguments.at(0).toInt());
    return seconds;
}

}  // namespace

class TestStartCountdown : public QObject {
    Q_OBJECT
private slots:
    // Each whole second said once, then the moment, never before it.
    void countsDownToTheMoment()
    {
        StartCountdown countdown;
        QSignalSpy seconds(&countdown, &StartCountdown::secondsLeftChanged);
        QSignalSpy reached(&countdown, &StartCountdown::reached);
        nanoseconds reachedAt{0};
        connect(&countdown, &StartCountdown::reached, this, [&reachedAt] { reachedAt = monotonicNow(); });
        const nanoseconds moment = monotonicNow() + 2500ms;
        countdown.countTo(moment);
        QCOMPARE(secondsSaid(seconds), QList<int>{3});
        auto* timer = countdown.findChild<QTimer*>(QStringLiteral("startTimer"));
        QVERIFY(timer);
        QCOMPARE(timer->timerType(), Qt::PreciseTimer);
        QVERIFY(reached.wait(10000));
        QVERIFY2(reachedAt >= moment, qPrintable(QString::number((moment - reachedAt).count())));
        QCOMPARE(secondsSaid(seconds), (QList<int>{3, 2, 1}));
        QTest::qWait(50);
        QCOMPARE(reached.size(), 1);
        QVERIFY(!countdown.isCounting());
    }

    // A receiver of the seconds that takes its time (a server asked for the
    // exam) does not delay the moment.
    void aSlowReceiverDelaysNothing()
    {
        StartCountdown countdown;
        connect(&countdown, &StartCountdown::secondsLeftChanged, this, [](int seconds) {
            if (seconds == 1)
                QThread::msleep(400);
        });
        QSignalSpy reached(&countdown, &StartCountdown::reached);
        nanoseconds reachedAt{0};
        connect(&countdown, &StartCountdown::reached, this, [&reachedAt] { reachedAt = monotonicNow(); });
        const nanoseconds moment = monotonicNow() + 1500ms;
        countdown.countTo(moment);
        QVERIFY(reached.wait(5000));
        QVERIFY(reachedAt >= moment);
        // 400 ms late had the sleep come before the timer was armed.
        QVERIFY2(reachedAt - moment < 200ms, qPrintable(QString::number((reachedAt - moment).count() / 1000000)));
    }

    // A clock slower than the timers' (each timer fires early, as it reads
    // it): the moment is waited for all the same.
    void aTimerEarlyForTheClockWaitsOn()
    {
        StartCountdown countdown;
        const nanoseconds realStart = monotonicNow();
        countdown.setClock([realStart] { return realStart + (monotonicNow() - realStart) / 2; });
        QSignalSpy reached(&countdown, &StartCountdown::reached);
        nanoseconds reachedAt{0};
        connect(&countdown, &StartCountdown::reached, this, [&reachedAt] { reachedAt = monotonicNow(); });
        // 200 ms on the slow clock: 400 ms on the timers'.
        countdown.countTo(realStart + 200ms);
        QVERIFY(reached.wait(5000));
        QVERIFY2(reachedAt - realStart >= 400ms, qPrintable(QString::number((reachedAt - realStart).count())));
        QCOMPARE(reached.size(), 1);
    }

    // Past already: reached at the next turn, not inside countTo().
    void aMomentPastIsReachedAtOnce()
    {
        StartCountdown countdown;
        QSignalSpy reached(&countdown, &StartCountdown::reached);
        countdown.countTo(monotonicNow() - 5s);
        QCOMPARE(reached.size(), 0);
        QVERIFY(reached.wait(1000));
        QCOMPARE(reached.size(), 1);
    }

    // A new moment replaces the one before; cancelled, nothing is reached.
    void replacedAndCancelled()
    {
        StartCountdown countdown;
        QSignalSpy reached(&countdown, &StartCountdown::reached);
        countdown.countTo(monotonicNow() + 200ms);
        countdown.countTo(monotonicNow() + 1h);
        QTest::qWait(400);
        QCOMPARE(reached.size(), 0);
        QVERIFY(countdown.isCounting());
        countdown.cancel();
        QVERIFY(!countdown.isCounting());
        QCOMPARE(reached.size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestStartCountdown)
#include "test_start_countdown.moc"

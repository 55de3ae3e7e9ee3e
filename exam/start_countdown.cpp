// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "exam/start_countdown.h"

#include <time.h>

namespace exam {

namespace {

using std::chrono::nanoseconds;

nanoseconds monotonicNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::chrono::seconds(now.tv_sec) + nanoseconds(now.tv_nsec);
}

}  // namespace

StartCountdown::StartCountdown(QObject* parent) : QObject(parent), monotonic_(monotonicNow)
{
    timer_.setObjectName(QStringLiteral("startTimer"));
    // A coarse timer may fire up to 5 % of its interval late: 50 ms of a
    // last second.
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &StartCountdown::arm);
}

void StartCountdown::countTo(nanoseconds moment)
{
    moment_ = moment;
    secondsLeft_ = -1;
    if (moment_ <= monotonic_())
        timer_.start(0);
    else
        arm();
}

void StartCountdown::cancel()
{
    timer_.stop();
    secondsLeft_ = -1;
}

void StartCountdown::arm()
{
    const nanoseconds now = monotonic_();
    const nanoseconds left = moment_ - now;
    if (left <= nanoseconds(0)) {
        timer_.stop();
        secondsLeft_ = 0;
        emit reached();
        return;
    }
    const int seconds = int(std::chrono::ceil<std::chrono::seconds>(left).count());
    // To the next whole second before the moment, or to the moment itself;
    // rounded up, so that no firing comes before it (one that does all the
    // same is armed again for what is left). Armed before the seconds are
    // said: a receiver that takes its time (asking a server for the exam)
    // delays no firing.
    const nanoseconds step = left - std::chrono::seconds(seconds - 1);
    timer_.start(std::chrono::ceil<std::chrono::milliseconds>(step));
    if (seconds != secondsLeft_) {
        secondsLeft_ = seconds;
        emit secondsLeftChanged(seconds);
    }
}

}  // namespace exam

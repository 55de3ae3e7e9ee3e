// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace exam {

// Counts down to a moment on the monotonic clock (a sitting's start, which
// every seat of the room reaches at once) and says when it is there: the
// seconds left as each whole second passes, then reached(), once, no
// earlier than the moment and as close after it as a precise timer comes.
// Measured on the monotonic clock, as the exam is, so a wall clock set
// meanwhile moves nothing.
class StartCountdown : public QObject {
    Q_OBJECT
public:
    using ClockReading = std::function<std::chrono::nanoseconds()>;

    explicit StartCountdown(QObject* parent = nullptr);

    // The machine's monotonic clock unless a test sets another.
    void setClock(ClockReading monotonic) { monotonic_ = std::move(monotonic); }
    // Counts down to `moment` (on the clock), from now; one set before is
    // replaced. A moment past already is reached at the next turn of the
    // event loop.
    void countTo(std::chrono::nanoseconds moment);
    // No moment any more: nothing is reached.
    void cancel();
    bool isCounting() const { return timer_.isActive(); }
    std::chrono::nanoseconds moment() const { return moment_; }

signals:
    // The whole seconds left, rounded up: at countTo() and as each passes.
    void secondsLeftChanged(int seconds);
    void reached();

private:
    void arm();

    ClockReading monotonic_;
    QTimer timer_{this};  // "startTimer", single-shot and precise
    std::chrono::nanoseconds moment_{0};
    int secondsLeft_ = -1;
};

}  // namespace exam

// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "exam/exam.h"

#include "exam/deal.h"
#include "exam/passage_reader.h"

#include <time.h>

#include <algorithm>

namespace exam {

namespace {

using std::chrono::duration_cast;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

constexpr int warningFrom = 10;   // seconds left from which every tick beeps
constexpr int timeOutBeeps = 11;  // the tick that ends the exam

// A tick later than this was held up by more than the event loop's ordinary
// business: the program itself did not run (frozen, stopped, swapped out).
constexpr std::chrono::seconds stallFrom{1};
// Two readings of the two clocks taken one after the other differ by
// microseconds, a suspend by seconds.
constexpr milliseconds suspendFrom{100};
// The wall clock slewed by NTP drifts from the boot-time clock by well under
// a second in an exam; one set by hand or stepped moves by seconds or hours.
constexpr std::chrono::seconds clockJumpFrom{2};

nanoseconds readClock(clockid_t id)
{
    timespec now{};
    clock_gettime(id, &now);
    return std::chrono::seconds(now.tv_sec) + nanoseconds(now.tv_nsec);
}

// CLOCK_MONOTONIC, the clock Qt's timers run on; it stands still while the
// machine is suspended, and CLOCK_BOOTTIME does not.
nanoseconds monotonicNow() { return readClock(CLOCK_MONOTONIC); }
nanoseconds bootTimeNow() { return readClock(CLOCK_BOOTTIME); }
nanoseconds wallClockNow() { return readClock(CLOCK_REALTIME); }

QDateTime wallClockTime(nanoseconds sinceEpoch)
{
    return QDateTime::fromMSecsSinceEpoch(duration_cast<milliseconds>(sinceEpoch).count());
}

}  // namespace

Exam::Exam(QString passagePath, QObject* parent)
    : QObject(parent), passagePath_(std::move(passagePath)), draw_([](QStringView) { return timeOfDayDraw(); }),
      monotonic_(monotonicNow), bootTime_(bootTimeNow), wallClock_(wallClockNow)
{
    countdown_.setObjectName(QStringLiteral("countdown"));
    reveal_.setObjectName(QStringLiteral("reveal"));
    // Precise and armed at each tick for the next whole second since the
    // start: a late tick does not delay the ones after it, and the time-out
    // comes 120 s after the start.
    countdown_.setTimerType(Qt::PreciseTimer);
    countdown_.setSingleShot(true);
    connect(&countdown_, &QTimer::timeout, this, &Exam::tick);
    // One prompt per turn of the event loop: the window paints each one
    // before the next, and ticks and keys are handled in between.
    reveal_.setInterval(0);
    connect(&reveal_, &QTimer::timeout, this, &Exam::revealNext);
}

void Exam::setTickInterval(std::chrono::milliseconds interval)
{
    Q_ASSERT(interval.count() > 0);
    second_ = interval;
    if (!countdown_.isActive())
        return;
    const nanoseconds now = monotonic_();
    base_ = now;
    secondsAtBase_ = secondsLeft_;
    scheduleTick(now);
}

void Exam::setClocks(ClockReading monotonic, ClockReading bootTime, ClockReading wallClock)
{
    monotonic_ = std::move(monotonic);
    bootTime_ = std::move(bootTime);
    wallClock_ = std::move(wallClock);
}

void Exam::setDraw(std::function<double()> draw)
{
    draw_ = [draw = std::move(draw)](QStringView) { return draw(); };
}

void Exam::setDraw(PassageDraw draw) { draw_ = std::move(draw); }

void Exam::setDrawableTest(PassageReader::DrawableTest canDraw) { canDraw_ = std::move(canDraw); }

void Exam::setAnswer(int cell, const QString& text)
{
    Q_ASSERT(cell >= 0 && cell < cellCount);
    // Only typing counts: once the exam is over, the scored board's "X"s
    // and whatever the window shows are no answers.
    if (!underway())
        return;
    answers_[cell] = text;
}

void Exam::setState(State state)
{
    if (state_ == state)
        return;
    state_ = state;
    emit stateChanged(state);
}

void Exam::start()
{
    if (state_ != State::Idle && state_ != State::Finished)
        return;
    begin(QUuid::createUuid());
    // Read afresh at every exam, so an edited file counts at the next start.
    PassageReader reader(passagePath_, canDraw_);
    const std::optional<QString> passage = reader.readPassage();
    if (!passage)
        return fail(*reader.problem());
    reveal(deal(*passage, draw_(*passage)));
}

bool Exam::startDealt(const QUuid& id, Deal dealt)
{
    if (state_ != State::Idle && state_ != State::Finished)
        return false;
    if (dealt.expected.size() != cellCount || id.isNull())
        return false;
    begin(id);
    reveal(std::move(dealt));
    return true;
}

void Exam::begin(const QUuid& id)
{
    answers_.fill(QString());
    id_ = id;
    endedAt_ = {};
    elapsedAtEnd_ = {};
    integrity_ = {};
    inactiveSince_ = {};
    setState(State::Revealing);
    // The exam is timed from here, once the window has opened the board: the
    // first tick comes a full second from now.
    const nanoseconds now = monotonic_();
    startedOn_ = now;
    base_ = now;
    secondsAtBase_ = examSeconds;
    const nanoseconds bootNow = bootTime_();
    bootAhead_ = bootNow - now;
    startedOnWallClock_ = wallClock_();
    wallAhead_ = startedOnWallClock_ - bootNow;
    startedAt_ = wallClockTime(startedOnWallClock_);
    scheduleTick(now);
    secondsLeft_ = examSeconds;
    emit secondsLeftChanged(secondsLeft_);
}

void Exam::reveal(Deal dealt)
{
    offset_ = dealt.offset;
    expected_ = std::move(dealt.expected);
    undealt_ = std::move(dealt.undealt);
    revealed_ = 0;
    reveal_.start();
}

void Exam::stop()
{
    const bool abandoning = underway();
    countdown_.stop();
    reveal_.stop();
    if (abandoning)
        end();
    setState(State::Stopped);
    if (abandoning)
        emit abandoned(score(answers_, expected_));
}

std::chrono::milliseconds Exam::elapsed() const
{
    if (underway())
        return sinceStart();
    return elapsedAtEnd_;
}

std::chrono::milliseconds Exam::sinceStart() const { return duration_cast<milliseconds>(monotonic_() - startedOn_); }

void Exam::end()
{
    const nanoseconds ran = monotonic_() - startedOn_;
    elapsedAtEnd_ = duration_cast<milliseconds>(ran);
    noteWallClock();
    endedAt_ = wallClockTime(startedOnWallClock_ + ran);
    if (!windowActive_)
        integrity_.inactive += elapsedAtEnd_ - inactiveSince_;
}

void Exam::noteRefusedPaste()
{
    if (!underway())
        return;
    ++integrity_.refusedPastes;
    emit noted(IntegrityNote::RefusedPaste, 1);
}

void Exam::noteRefusedCommit()
{
    if (!underway())
        return;
    ++integrity_.refusedCommits;
    emit noted(IntegrityNote::RefusedCommit, 1);
}

void Exam::noteRefusedUntypedCommit()
{
    if (!underway())
        return;
    ++integrity_.refusedUntypedCommits;
    emit noted(IntegrityNote::RefusedUntypedCommit, 1);
}

void Exam::noteRefusedAccessibleWrite()
{
    if (!underway())
        return;
    ++integrity_.refusedAccessibleWrites;
    emit noted(IntegrityNote::RefusedAccessibleWrite, 1);
}

void Exam::noteUnverifiedCommit(int characters)
{
    if (!underway() || characters <= 0)
        return;
    integrity_.unverifiedCommits.add(characters, elapsed());
    emit noted(IntegrityNote::UnverifiedCommit, characters);
}

void Exam::noteTooFast(int characters)
{
    if (!underway() || characters <= 0)
        return;
    integrity_.tooFast.add(characters, elapsed());
    emit noted(IntegrityNote::TooFast, characters);
}

void Exam::notePlainKeys(int characters)
{
    if (!underway() || characters <= 0)
        return;
    integrity_.plainKeys.add(characters, elapsed());
    emit noted(IntegrityNote::PlainKeys, characters);
}

void Exam::setWindowActive(bool active)
{
    if (active == windowActive_)
        return;
    windowActive_ = active;
    if (!underway())
        return;
    const milliseconds now = sinceStart();
    if (active) {
        integrity_.inactive += now - inactiveSince_;
    } else {
        inactiveSince_ = now;
        emit noted(IntegrityNote::WindowLeft, 1);
    }
}

void Exam::fail(const PassageProblem& problem)
{
    // Nothing runs behind the report: no tick.
    countdown_.stop();
    reveal_.stop();
    setState(State::Failed);
    emit failed(problem);
}

void Exam::revealNext()
{
    const int cell = revealed_++;
    if (revealed_ == cellCount)
        reveal_.stop();
    emit promptRevealed(cell, expected_[cell]);
    // Unless the prompt's receiver stopped the exam meanwhile.
    if (revealed_ == cellCount && state_ == State::Revealing)
        setState(State::Running);
}

void Exam::scheduleTick(nanoseconds now)
{
    tickDue_ = base_ + ((now - base_) / second_ + 1) * second_;
    // Rounded up: no tick comes before its second.
    countdown_.start(std::chrono::ceil<milliseconds>(tickDue_ - now));
}

void Exam::noteClocks(nanoseconds now)
{
    const nanoseconds late = now - tickDue_;
    if (late > stallFrom) {
        integrity_.stalls.append(duration_cast<milliseconds>(late));
        emit noted(IntegrityNote::Stall, 1);
    }
    // The monotonic clock stands still while the machine sleeps, and so does
    // the exam: after the wake-up it goes on with the seconds it had left, as
    // if the suspend had not been. The suspend is only noted.
    const nanoseconds ahead = bootTime_() - now;
    if (ahead - bootAhead_ > suspendFrom) {
        integrity_.suspended += duration_cast<milliseconds>(ahead - bootAhead_);
        emit noted(IntegrityNote::Suspended, 1);
    }
    bootAhead_ = ahead;
    noteWallClock();
}

void Exam::noteWallClock()
{
    // Against the boot-time clock, which the wall clock keeps pace with
    // through a suspend as well: a suspend is no jump.
    const nanoseconds bootNow = bootTime_();
    const nanoseconds ahead = wallClock_() - bootNow;
    const nanoseconds moved = ahead - wallAhead_;
    if (moved > clockJumpFrom || moved < -clockJumpFrom) {
        integrity_.clockJumps.append(duration_cast<milliseconds>(moved));
        wallAhead_ = ahead;
        emit noted(IntegrityNote::ClockJump, 1);
    }
}

void Exam::tick()
{
    const nanoseconds now = monotonic_();
    noteClocks(now);
    // The seconds truly left: after a stall the clock shows the true time at
    // once, and the seconds the stall swallowed are neither shown nor beeped.
    const int left = int(std::max<qint64>(0, secondsAtBase_ - (now - base_) / second_));
    if (left > 0)
        scheduleTick(now);
    if (left == secondsLeft_)
        return;  // not a whole second further (a clock set by a test)
    secondsLeft_ = left;
    emit secondsLeftChanged(secondsLeft_);
    if (!underway())
        return;  // stopped by a receiver of the signal
    if (secondsLeft_ > 0) {
        // Only the tick within its own second gets here with it: a beep is
        // never rung for a second gone by.
        if (secondsLeft_ <= warningFrom)
            emit beepWanted(1);
        return;
    }

    emit beepWanted(timeOutBeeps);
    // Only a countdown far shorter than a second outruns the reveal; the
    // board is scored with every prompt shown all the same.
    while (state_ == State::Revealing)
        revealNext();
    if (state_ != State::Running)
        return;
    const Score result = score(answers_, expected_);
    end();
    setState(State::Finished);
    emit finished(result);
}

}  // namespace exam

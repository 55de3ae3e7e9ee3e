// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "exam/exam.h"

#include "exam/deal.h"
#include "exam/passage_reader.h"

namespace exam {

namespace {

constexpr int warningFrom = 10;   // seconds left from which every tick beeps
constexpr int timeOutBeeps = 11;  // the tick that ends the exam

}  // namespace

Exam::Exam(QString passagePath, QObject* parent)
    : QObject(parent), passagePath_(std::move(passagePath)), draw_(timeOfDayDraw)
{
    countdown_.setObjectName(QStringLiteral("countdown"));
    reveal_.setObjectName(QStringLiteral("reveal"));
    // Precise: each tick is scheduled from the one before it, so the time-out
    // comes 120 s after the start and not a little later for each tick.
    countdown_.setTimerType(Qt::PreciseTimer);
    countdown_.setInterval(std::chrono::seconds(1));
    connect(&countdown_, &QTimer::timeout, this, &Exam::tick);
    // One prompt per turn of the event loop: the window paints each one
    // before the next, and ticks and keys are handled in between.
    reveal_.setInterval(0);
    connect(&reveal_, &QTimer::timeout, this, &Exam::revealNext);
}

void Exam::setTickInterval(std::chrono::milliseconds interval) { countdown_.setInterval(interval); }

void Exam::setDraw(std::function<double()> draw) { draw_ = std::move(draw); }

void Exam::setAnswer(int cell, const QString& text)
{
    Q_ASSERT(cell >= 0 && cell < cellCount);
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
    answers_.fill(QString());
    id_ = QUuid::createUuid();
    startedAt_ = QDateTime::currentDateTime();
    clock_.start();
    elapsedAtEnd_ = {};
    integrity_ = {};
    inactiveSince_ = {};
    setState(State::Revealing);
    // Started afresh, so the first tick comes a full period from now.
    countdown_.start();
    secondsLeft_ = examSeconds;
    emit secondsLeftChanged(secondsLeft_);

    // Read afresh at every exam, so an edited file counts at the next start.
    PassageReader reader(passagePath_);
    const std::optional<QString> passage = reader.read();
    if (!passage)
        return fail(*reader.problem());
    if (passage->size() < cellCount)
        // Also a first line that is empty or opens with a comma: the report
        // says where the passage is taken from.
        return fail({.kind = PassageProblem::Kind::TooShort, .path = passagePath_, .length = passage->size()});

    Deal dealt = deal(*passage, draw_());
    offset_ = dealt.offset;
    expected_ = std::move(dealt.expected);
    undealt_ = std::move(dealt.undealt);
    revealed_ = 0;
    reveal_.start();
}

void Exam::stop()
{
    const bool abandoning = state_ == State::Revealing || state_ == State::Running;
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
    if (state_ == State::Revealing || state_ == State::Running)
        return std::chrono::milliseconds(clock_.elapsed());
    return elapsedAtEnd_;
}

void Exam::end()
{
    elapsedAtEnd_ = std::chrono::milliseconds(clock_.elapsed());
    if (!windowActive_)
        integrity_.inactive += elapsedAtEnd_ - inactiveSince_;
}

void Exam::noteRefusedPaste()
{
    if (state_ == State::Revealing || state_ == State::Running)
        ++integrity_.refusedPastes;
}

void Exam::noteRefusedCommit()
{
    if (state_ == State::Revealing || state_ == State::Running)
        ++integrity_.refusedCommits;
}

void Exam::setWindowActive(bool active)
{
    if (active == windowActive_)
        return;
    windowActive_ = active;
    if (state_ != State::Revealing && state_ != State::Running)
        return;
    const std::chrono::milliseconds now(clock_.elapsed());
    if (active)
        integrity_.inactive += now - inactiveSince_;
    else
        inactiveSince_ = now;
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

void Exam::tick()
{
    --secondsLeft_;
    emit secondsLeftChanged(secondsLeft_);
    if (!countdown_.isActive())
        return;  // stopped by a receiver of the signal
    if (secondsLeft_ > 0) {
        if (secondsLeft_ <= warningFrom)
            emit beepWanted(1);
        return;
    }

    emit beepWanted(timeOutBeeps);
    countdown_.stop();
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

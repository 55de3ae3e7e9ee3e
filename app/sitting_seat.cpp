// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/sitting_seat.h"

#include "exam/exam.h"
#include "records/event_delivery.h"
#include "records/event_sink.h"
#include "records/event_spool.h"
#include "records/exam_events.h"
#include "records/sitting_listener.h"
#include "records/sitting_server.h"
#include "window/exam_window.h"
#include "words/record_words.h"
#include "words/sitting_words.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <time.h>

#include <vector>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// The server deals an exam up to 2 s before the start: asked 1 s before it,
// the exam is in hand when the moment comes.
constexpr int dealAheadSeconds = 1;
// Round trips to the server's clock at the join: the least delayed is taken.
constexpr int clockTrips = 7;

// CLOCK_MONOTONIC does not jump when the system's time is set, so differences between two readings
// hold. A reading of 2 s and 5 ns becomes 2,000,000,005 ns.
std::chrono::nanoseconds monotonicNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

}  // namespace

// Only wires up the timers and the countdown; nothing runs until seat(), because the slots use
// exam_ and window_, which are null until then. The calls go join(), signIn(), seat().
SittingSeat::SittingSeat(records::SittingServer& server, const QUuid& sitting, QString seat,
                         std::unique_ptr<records::SittingListener> news, std::unique_ptr<records::EventSink> events,
                         records::EventSpool spool)
    : server_(server), sitting_(sitting), seat_(std::move(seat)), eventSpool_(std::move(spool)), news_(std::move(news)),
      eventSink_(std::move(events))
{
    poll_.setInterval(5s);
    connect(&poll_, &QTimer::timeout, this, [this] {
        // A failed poll changes nothing: the last state stays and the next tick asks again.
        if (const std::optional<records::SittingState> state = server_.state(sitting_))
            follow(*state);
        if (news_ && !news_->isListening())
            listen();
    });
    relisten_.setInterval(10s);
    relisten_.setSingleShot(true);
    connect(&relisten_, &QTimer::timeout, this, &SittingSeat::listen);
    redeal_.setInterval(1s);
    redeal_.setSingleShot(true);
    connect(&redeal_, &QTimer::timeout, this, &SittingSeat::startAtTheMoment);
    // A tick at 2 only updates the window; one at 1 or below also deals. dealAhead() ignores
    // further ticks once an exam is in hand.
    connect(&countdown_, &exam::StartCountdown::secondsLeftChanged, this, [this](int seconds) {
        if (window_)
            window_->showSittingStartIn(seconds);
        if (seconds <= dealAheadSeconds)
            dealAhead();
    });
    connect(&countdown_, &exam::StartCountdown::reached, this, &SittingSeat::startAtTheMoment);
}

SittingSeat::~SittingSeat() = default;

QString SittingSeat::refusalLine(const QString& number) const
{
    return SittingWords::seatRefusal(server_.refusal(), sitting_.toString(QUuid::WithoutBraces), number);
}

bool SittingSeat::join(QString& refusal)
{
    const std::optional<records::SittingState> state = server_.join(sitting_, seat_);
    if (!state) {
        refusal = refusalLine();
        return false;
    }
    state_ = *state;
    // The server's clock, read in round trips timed on the monotonic clock.
    std::vector<records::ClockOffset::RoundTrip> trips;
    // Yields at most seven samples: a trip that fails or brings no server time is skipped, not
    // repeated.
    for (int k = 0; k < clockTrips; ++k) {
        records::ClockOffset::RoundTrip trip;
        trip.sent = monotonicNow();
        const std::optional<records::SittingState> read = server_.state(sitting_);
        trip.answered = monotonicNow();
        if (!read || !read->serverNow.isValid())
            continue;
        trip.serverTime = std::chrono::milliseconds(read->serverNow.toMSecsSinceEpoch());
        trips.push_back(trip);
    }
    clock_ = records::ClockOffset::fromRoundTrips(trips);
    // Without an offset the server's start time cannot be placed on the local clock, so the join
    // fails even though the server accepted the seat.
    if (!clock_) {
        refusal = refusalLine();
        return false;
    }
    return true;
}

bool SittingSeat::signIn(const QString& number, QString& refusal)
{
    // The number and name are stored only on success, so a refused attempt leaves the earlier
    // values as they were.
    const std::optional<QString> name = server_.signIn(sitting_, seat_, number);
    if (!name) {
        refusal = refusalLine(number);
        return false;
    }
    number_ = number;
    candidateName_ = *name;
    return true;
}

// Comes after join(), whose state and clock it uses, and after signIn(), whose number picks out
// this candidate's re-sit notices. The exam and window are held by plain pointer and must outlive
// the seat's timers and notifications.
void SittingSeat::seat(exam::Exam& exam, ExamWindow& window)
{
    exam_ = &exam;
    window_ = &window;
    window.waitForSitting(state_.name);
    connect(&window, &ExamWindow::sittingStartWanted, this, &SittingSeat::startResit);
    connect(&exam, &exam::Exam::stateChanged, this, [this](exam::Exam::State state) {
        if (state == exam::Exam::State::Revealing) {
            poll_.stop();
            countdown_.cancel();
        } else if (state == exam::Exam::State::Finished && !news_->isListening()) {
            // listen() returns early while an exam runs, and the poll has been stopped, so a
            // connection lost meanwhile is taken up again from here.
            relisten_.start();
        }
    });

    delivery_ = std::make_unique<records::EventDelivery>(eventSpool_, *eventSink_);
    events_ = std::make_unique<records::ExamEvents>(exam);
    // Connected before follow() below can set a countdown going, so that the first exam's events
    // are heard from its start.
    connect(events_.get(), &records::ExamEvents::happened, delivery_.get(), &records::EventDelivery::deliver);
    // What an earlier run of this seat left goes first.
    delivery_->deliverWaiting();

    connect(news_.get(), &records::SittingListener::notified, this, [this](const records::SittingNotice& notice) {
        // The notice is only a prompt: the start time is read from the server's state, by the same
        // path as the poll.
        if (notice.kind == "start"_L1) {
            if (const std::optional<records::SittingState> state = server_.state(sitting_))
                follow(*state);
            return;
        }
        // A re-sit is granted to one candidate: every other seat leaves it.
        if (notice.kind != "resit"_L1 || notice.candidate != number_)
            return;
        // Past Idle, the window is told of the re-sit, and startResit() deals it when the window
        // asks.
        if (exam_->state() != exam::Exam::State::Idle) {
            window_->grantResit();
        } else if (startRefused_) {
            // A seat started again after its exam was cut off, its attempt
            // used: granted one more, its exam starts now.
            startRefused_ = false;
            startAtTheMoment();
        }
    });
    // Picks the start() without an argument, which keeps the 10 s interval; a further loss while
    // waiting begins the wait anew.
    connect(news_.get(), &records::SittingListener::lost, &relisten_, qOverload<>(&QTimer::start));
    listen();
    // Uses the state from the join, so a start time already set is counted down to without waiting
    // for a poll.
    follow(state_);
    poll_.start();
}

void SittingSeat::listen()
{
    // Connecting waits for the server: never while an exam runs, which a
    // server away must not hold up. Its end listens again.
    const exam::Exam::State state = exam_->state();
    if (state == exam::Exam::State::Revealing || state == exam::Exam::State::Running)
        return;
    records::RecordProblem problem;
    // A failure arms relisten_, which calls back here; if an exam has begun by then, the check
    // above ends the retries.
    if (!news_->listen(problem))
        relisten_.start();
}

void SittingSeat::follow(const records::SittingState& state)
{
    state_ = state;
    // The state is kept current in any case, but a countdown is set only for an exam still idle,
    // with a start time given and the clock measured.
    if (exam_->state() != exam::Exam::State::Idle || !state.startsAt.isValid() || !clock_)
        return;
    const std::chrono::nanoseconds moment = clock_->monotonicAt(state.startsAt);
    // A state repeating the same start leaves a running countdown alone; a start moved from 9:00
    // to 9:05 gives another moment and sets it anew.
    if (!countdown_.isCounting() || countdown_.moment() != moment)
        countdown_.countTo(moment);
}

void SittingSeat::dealAhead()
{
    // A failure here leaves dealt_ empty, so a later tick, or startAtTheMoment(), asks the server
    // again.
    if (!dealt_ && exam_->state() == exam::Exam::State::Idle)
        deal();
}

bool SittingSeat::deal()
{
    // Returns true exactly when dealt_ holds an exam; otherwise the window shows the server's
    // reason.
    dealt_ = server_.startExam(sitting_, seat_);
    if (!dealt_) {
        window_->showSittingWait(refusalLine(number_));
        return false;
    }
    return true;
}

void SittingSeat::startAtTheMoment()
{
    // The countdown, the redeal_ timer and a re-sit notice all lead here, so a late call must not
    // start an exam twice.
    if (exam_->state() != exam::Exam::State::Idle)
        return;
    // An exam dealt ahead is used without asking the server again.
    if (!dealt_ && !deal()) {
        // Not reached, or not yet: again in a second; a refusal is final.
        const records::SittingRefusal& refusal = server_.refusal();
        if (refusal.kind == records::SittingRefusal::Kind::Connection || refusal.code == "KS011")
            redeal_.start();
        else
            startRefused_ = true;
        return;
    }
    records::SittingExam dealt = std::move(*dealt_);
    // A moved-from optional still holds a value: without the reset, dealt_ would pass for an exam
    // in hand.
    dealt_.reset();
    start(std::move(dealt));
}

void SittingSeat::start(records::SittingExam dealt)
{
    // The first start and a re-sit both end here, with the exam already dealt by the server.
    exam_->startDealt(dealt.examId, {dealt.offset, std::move(dealt.expected), QString()});
}

void SittingSeat::startResit()
{
    if (exam_->state() != exam::Exam::State::Finished)
        return;
    // Held in a local, not in dealt_, which is kept for the exam that the countdown starts.
    std::optional<records::SittingExam> dealt = server_.startExam(sitting_, seat_);
    if (!dealt) {
        const records::SittingRefusal& refusal = server_.refusal();
        // Only this refusal takes the offer back; after a lost connection, for example, it stands
        // and can be tried again.
        if (refusal.kind == records::SittingRefusal::Kind::Refused && refusal.code == "KS012")
            window_->withdrawResit();
        QMessageBox::warning(window_, window_->windowTitle(), refusalLine(number_));
        return;
    }
    start(std::move(*dealt));
}

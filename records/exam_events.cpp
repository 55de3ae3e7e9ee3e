// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/exam_events.h"

#include "exam/exam.h"
#include "exam/scoring.h"

#include <algorithm>

using namespace std::chrono_literals;

namespace records {

namespace {

// A blank cell, as the scoring marks it.
bool blank(const QString& answer) { return answer.isEmpty() || answer == u" "; }

}  // namespace

ExamEvents::ExamEvents(exam::Exam& exam, QObject* parent) : QObject(parent), exam_(exam)
{
    progress_.setInterval(5s);
    connect(&progress_, &QTimer::timeout, this, &ExamEvents::sayProgress);
    heartbeat_.setInterval(5s);
    connect(&heartbeat_, &QTimer::timeout, this, [this] { say(seatEvent(SeatEvent::Kind::Heartbeat)); });
    heartbeat_.start();

    connect(&exam_, &exam::Exam::stateChanged, this, [this](exam::Exam::State state) {
        if (state == exam::Exam::State::Revealing) {
            say(seatEvent(SeatEvent::Kind::Started, exam_.id()));
            progress_.start();
        } else if (state != exam::Exam::State::Running) {
            progress_.stop();
        }
    });
    connect(&exam_, &exam::Exam::noted, this, [this](exam::IntegrityNote note, int count) {
        SeatEvent event = seatEvent(SeatEvent::Kind::Alert, exam_.id());
        event.alert = note;
        event.count = count;
        say(event);
    });
    connect(&exam_, &exam::Exam::finished, this,
            [this](const exam::Score& score) { sayEnd(SeatEvent::Kind::Finished, score); });
    connect(&exam_, &exam::Exam::abandoned, this,
            [this](const exam::Score& score) { sayEnd(SeatEvent::Kind::Abandoned, score); });
}

void ExamEvents::say(const SeatEvent& event)
{
    heartbeat_.start();
    emit happened(event);
}

int ExamEvents::cellsTyped() const
{
    const exam::Answers& answers = exam_.answers();
    return int(std::count_if(answers.cbegin(), answers.cend(), [](const QString& answer) { return !blank(answer); }));
}

void ExamEvents::sayProgress()
{
    SeatEvent event = seatEvent(SeatEvent::Kind::Progress, exam_.id());
    event.cells = cellsTyped();
    say(event);
}

void ExamEvents::sayEnd(SeatEvent::Kind kind, const exam::Score& score)
{
    progress_.stop();
    SeatEvent event = seatEvent(kind, exam_.id());
    event.cells = int(std::count_if(score.cells.cbegin(), score.cells.cend(),
                                    [](const exam::ScoredCell& cell) { return !cell.marked; }));
    event.speed = score.speed;
    event.passed = score.passed;
    say(event);
}

}  // namespace records

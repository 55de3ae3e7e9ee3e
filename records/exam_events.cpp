// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/exam_events.h"

#include "exam/exam.h"
#include "exam/scoring.h"

#include <algorithm>

using namespace std::chrono_literals;

namespace records {

namespace {

using Kind = SittingEvent::Kind;
using Note = exam::IntegrityNote;

// A blank cell, as the scoring marks it.
bool blank(const QString& answer) { return answer.isEmpty() || answer == u" "; }

// Not translated: data the server keeps and the console reads.
const std::pair<Note, const char*> alertNames[] = {
    {Note::RefusedPaste, "paste refused"},
    {Note::RefusedCommit, "commit refused"},
    {Note::RefusedUntypedCommit, "untyped commit refused"},
    {Note::RefusedAccessibleWrite, "accessible write refused"},
    {Note::UnverifiedCommit, "unverified commit"},
    {Note::TooFast, "too fast"},
    {Note::PlainKeys, "plain keys"},
    {Note::WindowLeft, "window left"},
    {Note::Stall, "stall"},
    {Note::Suspended, "suspended"},
    {Note::ClockJump, "clock jump"},
};

// The time is taken when the event is made, in UTC, so waiting on its way to the server does not
// alter it.
SittingEvent eventOf(Kind kind, QString payload = QString())
{
    SittingEvent event;
    event.kind = kind;
    event.payload = std::move(payload);
    event.seatTime = QDateTime::currentDateTimeUtc();
    return event;
}

}  // namespace

// Turns the exam's signals into events, all of them passed on through say(). The heartbeat runs
// from construction on, whatever state the exam is in, whereas progress is reported only between
// the start and the end. `exam` is held by reference and must outlive this object's use of it.
ExamEvents::ExamEvents(exam::Exam& exam, QObject* parent) : QObject(parent), exam_(exam)
{
    progress_.setInterval(5s);
    connect(&progress_, &QTimer::timeout, this, &ExamEvents::sayProgress);
    heartbeat_.setInterval(5s);
    connect(&heartbeat_, &QTimer::timeout, this, [this] { say(eventOf(Kind::Heartbeat)); });
    heartbeat_.start();

    connect(&exam_, &exam::Exam::stateChanged, this, [this](exam::Exam::State state) {
        if (state == exam::Exam::State::Revealing) {
            say(eventOf(Kind::Started, exam_.id().toString(QUuid::WithoutBraces)));
            // The timer keeps going through Running, which the branch below leaves alone; any
            // other state stops it.
            progress_.start();
        } else if (state != exam::Exam::State::Running) {
            progress_.stop();
        }
    });
    connect(&exam_, &exam::Exam::noted, this,
            [this](exam::IntegrityNote note, int count) { say(eventOf(Kind::Alert, alertPayload(note, count))); });
    connect(&exam_, &exam::Exam::finished, this, [this](const exam::Score& score) { sayEnd(Kind::Finished, score); });
    connect(&exam_, &exam::Exam::abandoned, this, [this](const exam::Score& score) { sayEnd(Kind::Abandoned, score); });
}

// A count above one is added to the name: TooFast with 3 gives "too fast 3", with 1 just "too
// fast". A note absent from the table leaves the name empty.
QString ExamEvents::alertPayload(exam::IntegrityNote note, int count)
{
    QString name;
    for (const auto& [kind, words] : alertNames)
        if (kind == note)
            name = QString::fromLatin1(words);
    return count > 1 ? QStringLiteral("%1 %2").arg(name).arg(count) : name;
}

void ExamEvents::say(const SittingEvent& event)
{
    // Restarting the timer with each event means a heartbeat goes out only after five seconds in
    // which nothing else was said.
    heartbeat_.start();
    emit happened(event);
}

int ExamEvents::cellsTyped() const
{
    const exam::Answers& answers = exam_.answers();
    // An answer that is empty or a single space is not counted, so the number can fall again when
    // cells are cleared.
    return int(std::count_if(answers.cbegin(), answers.cend(), [](const QString& answer) { return !blank(answer); }));
}

void ExamEvents::sayProgress() { say(eventOf(Kind::Progress, QString::number(cellsTyped()))); }

void ExamEvents::sayEnd(SittingEvent::Kind kind, const exam::Score& score)
{
    // Stopped here as well as on the state change, so no progress event can follow the end,
    // whichever signal arrives first.
    progress_.stop();
    // The cells typed, and for the time-out the speed and the verdict.
    const auto typed = std::count_if(score.cells.cbegin(), score.cells.cend(),
                                     [](const exam::ScoredCell& cell) { return !cell.marked; });
    QString payload = QString::number(typed);
    // With 180 cells typed at speed 42 and a pass, Finished carries "180 42 passed"; Abandoned
    // carries only "180".
    if (kind == Kind::Finished)
        payload += QStringLiteral(" %1 %2")
                       .arg(score.speed)
                       .arg(score.passed ? QStringLiteral("passed") : QStringLiteral("failed"));
    say(eventOf(kind, payload));
}

}  // namespace records

// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "exam/board.h"
#include "exam/deal.h"
#include "exam/integrity.h"
#include "exam/passage_problem.h"
#include "exam/passage_reader.h"
#include "exam/scoring.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUuid>

#include <chrono>
#include <functional>

namespace exam {

// One exam's life, from a click on start to the scored board, and the next.
//
//   Idle ──start()──▶ Revealing ──150th prompt──▶ Running ──start + 120 s──▶ Finished
//                         │                                                    │
//                         └──unreadable or short passage──▶ Failed             │
//   Finished ──start()──▶ Revealing                                            │
//   any state ──stop()──▶ Stopped (the window closed: nothing runs again) ◀────┘
//
// Stopped while Revealing or Running, the exam is abandoned: scored as it
// stands and reported, so that it leaves a record too.
//
// The countdown runs from the start, so ticks also arrive while the prompts
// are revealed, one prompt per turn of the event loop. It is measured on the
// monotonic clock: each tick shows the seconds truly left, so a program held
// (frozen, stopped) for a while shows the true time once it runs again, and
// the time-out comes 120 s after the start however late the ticks were. The
// window shows what the signals say and mirrors each answer cell's text back
// with setAnswer().
class Exam : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Revealing, Running, Finished, Failed, Stopped };
    Q_ENUM(State)

    explicit Exam(QString passagePath, QObject* parent = nullptr);

    // The exam's second: a second, unless a test shortens it. Set during an
    // exam, the countdown goes on from the seconds it shows, the next tick a
    // whole new second away.
    void setTickInterval(std::chrono::milliseconds interval);
    // The machine's three clocks, read at the start, at every tick and at
    // the end: the monotonic one, which the exam is measured on; the
    // boot-time one, which also runs while the machine is suspended; and the
    // wall clock (since the Unix epoch), which dates the exam and may be set
    // while it runs. The machine's own unless a test sets them.
    using ClockReading = std::function<std::chrono::nanoseconds()>;
    void setClocks(ClockReading monotonic, ClockReading bootTime, ClockReading wallClock);
    // The draw from [0, 1) that picks each exam's stretch; timeOfDayDraw
    // unless a test picks the stretch itself.
    void setDraw(std::function<double()> draw);
    // The same from the passage as read at the start: a draw that depends on
    // the text (a practice of its weakest stretches).
    using PassageDraw = std::function<double(QStringView passage)>;
    void setDraw(PassageDraw draw);
    // Which characters some installed font draws, which the window's layer
    // knows: a passage with any other is refused. Unset, all are drawable.
    void setDrawableTest(PassageReader::DrawableTest canDraw);

    State state() const { return state_; }
    int secondsLeft() const { return secondsLeft_; }
    const QString& passagePath() const { return passagePath_; }
    // The characters dealt to the cells, and the rest of the passage after
    // them; both empty before the first deal.
    const QString& expected() const { return expected_; }
    const QString& undealt() const { return undealt_; }
    // Characters of the passage skipped before the last deal; 0 before the first.
    qsizetype offset() const { return offset_; }
    const Answers& answers() const { return answers_; }

    // Made afresh at each start: a random id, the wall-clock time, and the
    // time from the start to the end (to now while it runs), measured on the
    // monotonic clock.
    const QUuid& id() const { return id_; }
    const QDateTime& startedAt() const { return startedAt_; }
    // The time of the time-out, or of the stop that abandoned the exam: the
    // start's wall-clock time and the elapsed time, so that the two always
    // agree, whatever the wall clock did meanwhile (a jump is noted in the
    // integrity); null until then. Every record of the exam says this one time.
    const QDateTime& endedAt() const { return endedAt_; }
    std::chrono::milliseconds elapsed() const;
    // What happened around the answers during the exam (since its start).
    const Integrity& integrity() const { return integrity_; }

    // The window refused a paste, a drop or an undo during an exam.
    void noteRefusedPaste();
    // The window refused an input-method commit too long to be typed.
    void noteRefusedCommit();
    // The window refused an input-method commit of text nobody typed.
    void noteRefusedUntypedCommit();
    // The window refused a write through the accessibility interface.
    void noteRefusedAccessibleWrite();
    // `characters` came in, each kind now, through an input-method commit
    // the window cannot tell from a typed one; faster than any person types;
    // as plain key events outside any input method.
    void noteUnverifiedCommit(int characters);
    void noteTooFast(int characters);
    void notePlainKeys(int characters);
    // Whether the exam's window is the active one; time spent inactive
    // during an exam is counted.
    void setWindowActive(bool active);

    // What answer cell `cell` holds now (committed text, no composition),
    // while the exam is dealt or runs; ignored at any other time.
    void setAnswer(int cell, const QString& text);

    // A new exam dealt elsewhere (by a sitting's server, which keeps the
    // passage), from Idle or Finished as start(): `id` is the exam's, which
    // the dealer has recorded, and `dealt` its stretch, whose expected
    // characters fill the cells. False, and nothing started, when the
    // state allows no start or the stretch is not one character per cell.
    bool startDealt(const QUuid& id, Deal dealt);

public slots:
    // A new exam, from Idle or Finished; anything else is ignored.
    void start();
    // For good: no tick, no prompt and no exam any more.
    void stop();

signals:
    void stateChanged(exam::Exam::State state);
    // Revealing: the answers are to be emptied and opened, cell 0 focused.
    void promptRevealed(int cell, QChar character);
    void secondsLeftChanged(int seconds);
    // The last ten seconds beep once each, the time-out eleven times.
    void beepWanted(int count);
    void finished(const exam::Score& score);
    // Stopped before the time-out: the board scored as it stands.
    void abandoned(const exam::Score& score);
    void failed(const exam::PassageProblem& problem);
    // Something was just noted in the integrity of the exam under way:
    // `count` characters of an entry's kind, else 1.
    void noted(exam::IntegrityNote note, int count);

private:
    void setState(State state);
    // The start of a new exam, its id made afresh unless given; then the
    // stretch dealt from the passage file, or the one given.
    void begin(const QUuid& id);
    void reveal(Deal dealt);
    void tick();
    // Arms the countdown for the next whole second of the exam after `now`.
    void scheduleTick(std::chrono::nanoseconds now);
    // What the clocks say of the time since the last tick: a stall, a suspend.
    void noteClocks(std::chrono::nanoseconds now);
    // Whether the wall clock was set since it was last read.
    void noteWallClock();
    void revealNext();
    void fail(const PassageProblem& problem);
    // The exam is over, scored or abandoned: its time and integrity are final.
    void end();
    std::chrono::milliseconds sinceStart() const;
    // Revealing or running: what happens now counts for this exam.
    bool underway() const { return state_ == State::Revealing || state_ == State::Running; }

    QString passagePath_;
    PassageDraw draw_;
    PassageReader::DrawableTest canDraw_;
    // Children named "countdown" and "reveal", so that a test or a benchmark
    // finds them.
    QTimer countdown_{this};  // single-shot, armed afresh at every tick
    QTimer reveal_{this};
    State state_ = State::Idle;
    int secondsLeft_ = 0;
    int revealed_ = 0;
    QString expected_;
    QString undealt_;
    qsizetype offset_ = 0;
    Answers answers_;
    QUuid id_;
    QDateTime startedAt_;
    QDateTime endedAt_;
    ClockReading monotonic_;
    ClockReading bootTime_;
    ClockReading wallClock_;
    std::chrono::nanoseconds second_{std::chrono::seconds(1)};
    // Readings of monotonic_: the start, and the moment from which the
    // countdown counts secondsAtBase_ down (the start, or the last change of
    // the exam's second).
    std::chrono::nanoseconds startedOn_{0};
    std::chrono::nanoseconds base_{0};
    int secondsAtBase_ = 0;
    std::chrono::nanoseconds tickDue_{0};             // when the armed tick is due, on monotonic_
    std::chrono::nanoseconds bootAhead_{0};           // bootTime_ less monotonic_ at the last reading
    std::chrono::nanoseconds startedOnWallClock_{0};  // the reading of wallClock_ at the start
    // wallClock_ less bootTime_ at the start or the last jump: the two run
    // alike, through a suspend too, unless the wall clock is set.
    std::chrono::nanoseconds wallAhead_{0};
    std::chrono::milliseconds elapsedAtEnd_{0};
    Integrity integrity_;
    bool windowActive_ = true;
    std::chrono::milliseconds inactiveSince_{0};  // since the start, while the window is not active
};

}  // namespace exam

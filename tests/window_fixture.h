// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "exam/exam.h"
#include "passage_fixture.h"
#include "window/answer_cell.h"
#include "sound/beeper.h"
#include "window/exam_window.h"
#include "window_parts.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <chrono>

// Notes each beep the exam asks for, with the seconds the exam had left, and
// how often it was prepared.
class FakeBeeper : public Beeper {
public:
    explicit FakeBeeper(const exam::Exam& exam) : exam_(exam) {}

    struct Beep {
        int secondsLeft;
        int count;
        friend bool operator==(const Beep&, const Beep&) = default;
    };
    QList<Beep> beeps;
    int prepared = 0;

    void beep(int count) override { beeps.append({exam_.secondsLeft(), count}); }
    void prepare() override { ++prepared; }

private:
    const exam::Exam& exam_;
};

// The real window on an exam of its own, whose data.txt lies in a program
// directory of the test's, with the beeper following the exam as in the
// program. Nothing here ends the test program: `ended` is only recorded.
struct WindowFixture {
    explicit WindowFixture(const QByteArray& passage = numberedPassage(1000).bytes,
                           std::chrono::milliseconds tick = std::chrono::seconds(1))
    {
        directory.write(passage);
        exam.setTickInterval(tick);
        beeper.follow(exam, window);
    }

    ProgramDirectory directory;
    exam::Exam exam{directory.passagePath()};
    FakeBeeper beeper{exam};
    ExamWindow window{exam};
    WindowParts parts{window};
    QSignalSpy ended{&window, &ExamWindow::ended};

    // Shows the window and waits until it is active.
    [[nodiscard]] bool show()
    {
        window.show();
        return QTest::qWaitForWindowActive(&window);
    }

    // Clicks start and waits until every prompt is revealed.
    [[nodiscard]] bool startAndReveal(int timeoutMs = 5000)
    {
        parts.startButton()->click();
        return QTest::qWaitFor([this] { return exam.state() != exam::Exam::State::Revealing; }, timeoutMs)
               && exam.state() == exam::Exam::State::Running;
    }

    // The answer cell that has the keyboard focus, or nullptr.
    static AnswerCell* focusedCell() { return qobject_cast<AnswerCell*>(QApplication::focusWidget()); }

    // Opens every cell for typing without starting an exam, with start
    // disabled as during an exam (Enter would start one otherwise).
    void openCells()
    {
        parts.startButton()->setEnabled(false);
        for (int k = 0; k < exam::cellCount; ++k)
            parts.input().setLocked(k, false);
    }
};

// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "exam/exam.h"
#include "passage_fixture.h"
#include "window/answer_cell.h"
#include "window/beeper.h"
#include "window/exam_window.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <chrono>

// Notes each beep the window asks for, with the seconds the exam had left.
class FakeBeeper : public Beeper {
public:
    explicit FakeBeeper(const exam::Exam& exam) : exam_(exam) {}

    struct Beep {
        int secondsLeft;
        int count;
        friend bool operator==(const Beep&, const Beep&) = default;
    };
    QList<Beep> beeps;

    void beep(int count) override { beeps.append({exam_.secondsLeft(), count}); }

private:
    const exam::Exam& exam_;
};

// The real window on an exam of its own, whose data.txt lies in a program
// directory of the test's. Nothing here ends the test program: `ended` is
// only recorded.
struct WindowFixture {
    explicit WindowFixture(const QByteArray& passage = numberedPassage(1000).bytes,
                           std::chrono::milliseconds tick = std::chrono::seconds(1))
    {
        directory.write(passage);
        exam.setTickInterval(tick);
    }

    ProgramDirectory directory;
    exam::Exam exam{directory.passagePath()};
    FakeBeeper beeper{exam};
    ExamWindow window{exam, beeper};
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
        window.startButton()->click();
        return QTest::qWaitFor([this] { return exam.state() != exam::Exam::State::Revealing; }, timeoutMs)
               && exam.state() == exam::Exam::State::Running;
    }

    AnswerCell* cell(int k) const { return window.cell(k); }

    // The answer cell that has the keyboard focus, or nullptr.
    static AnswerCell* focusedCell() { return qobject_cast<AnswerCell*>(QApplication::focusWidget()); }

    // Opens every cell for typing without starting an exam, with start
    // disabled as during an exam (Enter would start one otherwise).
    void openCells()
    {
        window.startButton()->setEnabled(false);
        for (int k = 0; k < exam::cellCount; ++k)
            window.input().setLocked(k, false);
    }
};

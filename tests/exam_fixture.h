// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "exam/exam.h"
#include "passage_fixture.h"

#include <QTest>

#include <chrono>

// An exam on a data.txt of its own, with the stretch picked by `draw`, and
// no window: a test types by setting the answers, as the window sets them.
struct ExamFixture {
    explicit ExamFixture(const QByteArray& passage, std::chrono::milliseconds tick, double draw)
    {
        directory.write(passage);
        exam.setTickInterval(tick);
        exam.setDraw([draw] { return draw; });
    }

    ProgramDirectory directory;
    exam::Exam exam{directory.passagePath()};

    // Starts the exam and waits until every prompt is revealed.
    [[nodiscard]] bool startAndReveal(int timeoutMs = 5000)
    {
        exam.start();
        return QTest::qWaitFor([this] { return exam.state() != exam::Exam::State::Revealing; }, timeoutMs)
               && exam.state() == exam::Exam::State::Running;
    }
};

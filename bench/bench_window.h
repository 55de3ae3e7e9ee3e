// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "passage_fixture.h"
#include "window_parts.h"
#include "exam/exam.h"
#include "window/exam_window.h"

#include <QByteArray>

#include <chrono>
#include <functional>
#include <memory>

// The real window on an exam of its own, whose data.txt lies in a program
// directory of the benchmark's. No beeper follows the exam unless the
// benchmark connects one.
class BenchWindow {
public:
    // `hearFirst` connects to the exam before the window does, so that its
    // receivers hear each signal before the window shows it.
    explicit BenchWindow(const QByteArray& passage, std::chrono::milliseconds tick = std::chrono::seconds(1),
                         const std::function<void(exam::Exam&)>& hearFirst = {});

    ProgramDirectory& directory() { return directory_; }
    exam::Exam& exam() { return exam_; }
    ExamWindow& window() { return *window_; }
    const WindowParts& parts() const { return *parts_; }

private:
    ProgramDirectory directory_;
    exam::Exam exam_{directory_.passagePath()};
    std::unique_ptr<ExamWindow> window_;
    std::unique_ptr<WindowParts> parts_;
};

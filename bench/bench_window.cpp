// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench_window.h"

BenchWindow::BenchWindow(const QByteArray& passage, std::chrono::milliseconds tick,
                         const std::function<void(exam::Exam&)>& hearFirst)
{
    directory_.write(passage);
    exam_.setTickInterval(tick);
    // Before the window exists, so that connections made here precede the window's own: Qt calls
    // directly connected slots in the order they were connected.
    if (hearFirst)
        hearFirst(exam_);
    window_ = std::make_unique<ExamWindow>(exam_);
    parts_ = std::make_unique<WindowParts>(*window_);
}

// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "window/beeper.h"

// Beeps nothing: the key and exam-start benchmarks time the window, not the
// sound server, and the exam-start benchmark ends each of its exams on a fast
// clock, which would ask for 21 beeps a time.
class SilentBeeper : public Beeper {
public:
    void beep(int) override {}
};

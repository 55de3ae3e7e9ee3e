// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "exam/board.h"

#include <QStringView>

#include <array>

namespace exam {

// The pass mark, in characters per minute: a speed of it or more passes.
constexpr int passSpeed = 10;

// One answer cell as the time-out leaves it.
struct ScoredCell {
    QString text;         // what the cell shows: the answer, or "X" for a blank
    bool marked = false;  // blank (empty or a lone space), so marked "X"
    bool right = false;   // not blank, and its first character is the expected one

    // A blank is never right, so it is red too.
    bool red() const { return !right; }
};

struct Score {
    std::array<ScoredCell, cellCount> cells;
    int hits = 0;         // right cells
    int speed = 0;        // characters per minute: half the hits, rounded down
    bool passed = false;  // passSpeed or more
};

// Marks the blanks, which are wrong whatever the prompt ("X" included), and
// compares every other cell's first UTF-16 unit with its expected character.
Score score(const Answers& answers, QStringView expected);

}  // namespace exam

// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "exam/scoring.h"

namespace exam {

namespace {

constexpr int minutes = 2;

}  // namespace

Score score(const Answers& answers, QStringView expected)
{
    Q_ASSERT(expected.size() == cellCount);
    Score result;
    for (int k = 0; k < cellCount; ++k) {
        ScoredCell& cell = result.cells[k];
        cell.marked = answers[k].isEmpty() || answers[k] == u" ";
        cell.text = cell.marked ? QStringLiteral("X") : answers[k];
        // The mark only shows the blank: under an "X" prompt it would
        // otherwise count as typed.
        cell.right = !cell.marked && cell.text.front() == expected[k];
        if (cell.right)
            ++result.hits;
    }
    result.speed = result.hits / minutes;
    result.passed = result.speed >= passSpeed;
    return result;
}

}  // namespace exam

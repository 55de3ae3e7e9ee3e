// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <array>

namespace exam {

// The board: 6 rows of 25 cells, cell k at row k / 25, column k % 25, the
// cells following each other in index order.
inline constexpr int cellCount = 150;
inline constexpr int columnCount = 25;
inline constexpr int rowCount = 6;
inline constexpr int lastCell = cellCount - 1;

// Seconds in an exam.
inline constexpr int examSeconds = 120;

// What each answer cell holds, committed text only.
using Answers = std::array<QString, cellCount>;

}  // namespace exam

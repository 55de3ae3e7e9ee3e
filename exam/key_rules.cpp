// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "exam/key_rules.h"

#include "exam/board.h"

namespace exam {

namespace {

constexpr char32_t backspace = 8;
constexpr char32_t space = 32;

// C0, DEL and C1: what a key carries for Escape, Ctrl with a letter or
// Delete, never a character of an answer.
bool isControl(char32_t character) { return character < space || (character >= 0x7f && character <= 0x9f); }

}  // namespace

KeyOutcome keyDown(int cell, Qt::Key key)
{
    KeyOutcome outcome{cell};
    switch (key) {
    case Qt::Key_Right:
    case Qt::Key_Space:
        if (cell + 1 <= lastCell)
            outcome.focus = cell + 1;
        break;
    case Qt::Key_Left:
        if (cell - 1 >= 0)
            outcome.focus = cell - 1;
        break;
    case Qt::Key_Down:
        if (cell + columnCount <= lastCell)
            outcome.focus = cell + columnCount;
        break;
    case Qt::Key_Up:
        if (cell - columnCount >= 0)
            outcome.focus = cell - columnCount;
        break;
    default:
        break;
    }
    return outcome;
}

KeyOutcome characterTyped(int cell, char32_t character, QStringView text)
{
    KeyOutcome outcome{cell};
    if (character != backspace && isControl(character))
        return outcome;
    // A lone space marks a skipped cell; anything typed there replaces it.
    if (text == u" ") {
        outcome.emptyCell = true;
        text = {};
    }
    if (character == backspace) {
        if (text.isEmpty() && cell - 1 >= 0) {
            outcome.focus = cell - 1;
            outcome.emptyFocus = true;
        }
    } else if (character == space) {
        if (cell + 1 <= lastCell)
            outcome.focus = cell + 1;
    } else if (text.size() > 1) {
        // Lengths count UTF-16 units, read before the character goes in: a
        // third character starts the cell afresh and the cursor stays.
        outcome.emptyCell = true;
    } else if (cell + 1 <= lastCell) {
        outcome.focus = cell + 1;
    }
    return outcome;
}

}  // namespace exam

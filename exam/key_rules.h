// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringView>
#include <Qt>

namespace exam {

// What a key does to the board besides the cell's own handling of it, which
// still happens in the cell that received the key.
struct KeyOutcome {
    int focus = 0;            // the cell the cursor is in afterwards
    bool emptyCell = false;   // the receiving cell's text is emptied first
    bool emptyFocus = false;  // the text of the cell the cursor moved to is emptied

    friend bool operator==(const KeyOutcome&, const KeyOutcome&) = default;
};

// A key going down in `cell`: the arrows move a cell sideways or a row up or
// down, Space a cell on; nothing beyond the board's edges. Modifiers make no
// difference; every other key leaves the cursor where it is.
KeyOutcome keyDown(int cell, Qt::Key key);

// A character about to enter `cell`, which holds `text` (read before the
// character goes in): a lone space is removed first; Backspace in an empty
// cell steps back and erases the cell before; Space moves on; any other
// character moves on, or starts a cell that already holds two afresh. A
// control character other than Backspace (Escape, Ctrl with a letter, DEL,
// any C0 or C1 code) is no typed character: it leaves the board alone.
KeyOutcome characterTyped(int cell, char32_t character, QStringView text);

}  // namespace exam

// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/exam_record.h"

#include <QChar>
#include <QList>
#include <QStringList>

namespace practice {

// A character of the board that was answered wrong or left blank, in one run
// or over many.
struct MissedCharacter {
    QChar character{};    // the expected one: a passage's characters are each one UTF-16 unit
    int times = 0;        // the cells it was missed in
    int blanks = 0;       // of those, the ones left blank
    QStringList typed{};  // what its wrong cells held instead, each once, in the order met
    qsizetype first = 0;  // the first of its cells, counted over the runs read (for a stable order)

    friend bool operator==(const MissedCharacter&, const MissedCharacter&) = default;
};

// The characters `run` missed, each once, in the order of their first cell on
// the board, scored by the exam's rules: a cell is missed when it is blank or
// its first character is not the expected one (a cell of two characters
// whose first is right is right). A run without its board misses nothing.
QList<MissedCharacter> missedIn(const records::ExamRecord& run);

// What the completed runs among `runs` missed, each character once, the most
// missed first (ties in the order first met); abandoned and interrupted runs,
// whose boards stopped part way, are left out. At most `limit` characters
// when `limit` is positive.
QList<MissedCharacter> mostMissed(const QList<const records::ExamRecord*>& runs, qsizetype limit = 0);

}  // namespace practice

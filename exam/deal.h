// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringView>

namespace exam {

// The stretch of a passage an exam is dealt.
struct Deal {
    qsizetype offset = 0;  // characters of the passage skipped before it
    QString expected;      // the cells' characters: cell k's is expected[k]
    QString undealt;       // what follows the stretch in the passage
};

// Deals the 150 characters from floor(draw * (length - 150)) on; `draw` is
// in [0, 1) and the passage at least 150 characters long. The offset stays
// at or below length - 151, so a passage's last character is never dealt.
Deal deal(QStringView passage, double draw);

// The draw that deal() turns into `offset`, for a passage `length`
// characters long: `offset` at or below length - 151 (0 for a passage of
// 150). For a deal that picks its stretch rather than draws it.
double drawOf(qsizetype offset, qsizetype length);

// A uniform draw from [0, 1), from a generator reset from the time of day at
// every call, so exams started one after the other still differ.
double timeOfDayDraw();

}  // namespace exam

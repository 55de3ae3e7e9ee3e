// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "practice/missed_characters.h"

#include <QList>
#include <QStringView>

namespace practice {

// A stretch of 150 characters of a passage, as exam::deal() deals it, and
// how much of what the candidate missed it holds: the sum, over its
// characters, of the times each was missed.
struct WeightedStretch {
    qsizetype offset = 0;
    qint64 weight = 0;

    friend bool operator==(const WeightedStretch&, const WeightedStretch&) = default;
};

// The stretches a practice of missed characters is dealt from: of all those
// exam::deal() can deal from `passage` (at least 150 characters), the ones
// holding at least half the most any holds, in the passage's order. None
// when the passage holds none of `missed`.
QList<WeightedStretch> weakestStretches(QStringView passage, const QList<MissedCharacter>& missed);

// The draw (for exam::Exam::setDraw) of one of weakestStretches(), each as
// likely as its weight, picked by `uniform` from [0, 1): the lowest picks the
// first, the highest the last. With none, `uniform` itself: any stretch.
double weakestStretchDraw(QStringView passage, const QList<MissedCharacter>& missed, double uniform);

}  // namespace practice

// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "practice/weakest_stretches.h"

#include "exam/board.h"
#include "exam/deal.h"

#include <QHash>

#include <algorithm>

namespace practice {

// Weighs every stretch a passage can be dealt as by the misses it holds, then turns a uniform
// number into the draw of one of the heavy ones. weakestStretches() slides a window along the
// passage and keeps the offsets near the top weight. weakestStretchDraw() walks that list by
// running sum, and exam::drawOf() turns the chosen offset into a draw.
QList<WeightedStretch> weakestStretches(QStringView passage, const QList<MissedCharacter>& missed)
{
    Q_ASSERT(passage.size() >= exam::cellCount);
    QHash<QChar, int> times;
    for (const MissedCharacter& character : missed)
        times[character.character] += character.times;
    const auto weightOf = [&times](QChar character) { return qint64(times.value(character)); };

    // As deal() deals them: from 0 to length - 151 (0 alone for 150).
    const qsizetype last = passage.size() == exam::cellCount ? 0 : passage.size() - exam::cellCount - 1;
    QList<qint64> weights(last + 1);
    qint64 weight = 0;
    for (qsizetype k = 0; k < exam::cellCount; ++k)
        weight += weightOf(passage[k]);
    weights[0] = weight;
    for (qsizetype offset = 1; offset <= last; ++offset) {
        // One character enters at the right and one leaves at the left, so each step costs two
        // lookups and not 150.
        weight += weightOf(passage[offset + exam::cellCount - 1]) - weightOf(passage[offset - 1]);
        weights[offset] = weight;
    }
    const qint64 most = *std::max_element(weights.cbegin(), weights.cend());
    QList<WeightedStretch> stretches;
    // With a most of 0 the test below would admit every stretch, since 0 >= 0.
    if (most == 0)
        return stretches;
    for (qsizetype offset = 0; offset <= last; ++offset) {
        // Doubling keeps to whole numbers: with a most of 5, a weight of 3 stays (6 >= 5) and 2
        // goes (4 < 5).
        if (2 * weights[offset] >= most)
            stretches.append({offset, weights[offset]});
    }
    return stretches;
}

double weakestStretchDraw(QStringView passage, const QList<MissedCharacter>& missed, double uniform)
{
    Q_ASSERT(uniform >= 0.0 && uniform < 1.0);
    const QList<WeightedStretch> stretches = weakestStretches(passage, missed);
    if (stretches.isEmpty())
        return uniform;
    qint64 total = 0;
    for (const WeightedStretch& stretch : stretches)
        total += stretch.weight;
    // For weights 4, 2 and 6 and a uniform of 0.7, the target is 8; the sums run 4, 6, 12, so the
    // third is picked.
    const auto target = qint64(uniform * double(total));
    qint64 below = 0;
    for (const WeightedStretch& stretch : stretches) {
        below += stretch.weight;
        if (target < below)
            return exam::drawOf(stretch.offset, passage.size());
    }
    return exam::drawOf(stretches.last().offset, passage.size());
}

}  // namespace practice

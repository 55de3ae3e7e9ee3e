// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "exam/deal.h"

#include "exam/board.h"

#include <QRandomGenerator>

#include <chrono>
#include <cmath>
#include <iterator>

namespace exam {

Deal deal(QStringView passage, double draw)
{
    Q_ASSERT(passage.size() >= cellCount);
    Q_ASSERT(draw >= 0.0 && draw < 1.0);
    // As wide as the passage's length: a passage of any length works (in 16
    // bits the offset would overflow past 32,917 characters).
    const auto offset = static_cast<qsizetype>(std::floor(draw * double(passage.size() - cellCount)));
    return {offset, passage.sliced(offset, cellCount).toString(), passage.sliced(offset + cellCount).toString()};
}

double drawOf(qsizetype offset, qsizetype length)
{
    Q_ASSERT(length >= cellCount);
    Q_ASSERT(offset >= 0 && (offset < length - cellCount || offset == 0));
    if (length == cellCount)
        return 0.0;
    // The middle of the offset's range of draws: no rounding of the product
    // in deal() takes it to a neighbour.
    return (double(offset) + 0.5) / double(length - cellCount);
}

double timeOfDayDraw()
{
    // The wall clock to the nanosecond: two exams a second apart, or less,
    // still get different generators.
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const auto nanoseconds = quint64(std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count());
    const quint32 state[] = {quint32(nanoseconds), quint32(nanoseconds >> 32)};
    QRandomGenerator generator(state, std::size(state));
    return generator.generateDouble();
}

}  // namespace exam

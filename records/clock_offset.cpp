// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/clock_offset.h"

#include <algorithm>

namespace records {

// Picks the quickest usable round trip and derives from it the offset that monotonicAt() later
// subtracts.
std::optional<ClockOffset> ClockOffset::fromRoundTrips(std::span<const RoundTrip> trips)
{
    const RoundTrip* best = nullptr;
    for (const RoundTrip& trip : trips) {
        if (trip.delay().count() < 0)
            continue;
        if (best == nullptr || trip.delay() < best->delay())
            best = &trip;
    }
    if (best == nullptr)
        return std::nullopt;
    ClockOffset clock;
    clock.delay_ = best->delay();
    // Sent at 100, answered at 120 with server time 1000: the midpoint is 110, so the offset is
    // 890, and server time 1000 maps back to 110.
    clock.offset_ = best->serverTime - (best->sent + best->delay() / 2);
    return clock;
}

std::chrono::nanoseconds ClockOffset::monotonicAt(const QDateTime& serverMoment) const
{
    return std::chrono::milliseconds(serverMoment.toMSecsSinceEpoch()) - offset_;
}

}  // namespace records

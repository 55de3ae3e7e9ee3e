// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateTime>

#include <chrono>
#include <optional>
#include <span>

namespace records {

// How far the server's clock is from this machine's monotonic clock, from a
// few round trips that each read the server's clock. The round trip with the
// least delay is the one least skewed by the network and the server's load:
// its reading is taken to have been made halfway through it, so the offset
// is off by at most half that round trip.
class ClockOffset {
public:
    // One round trip: sent and answered on this machine's monotonic clock,
    // and the server's clock as it answered (since the Unix epoch).
    struct RoundTrip {
        std::chrono::nanoseconds sent{0};
        std::chrono::nanoseconds answered{0};
        std::chrono::nanoseconds serverTime{0};

        std::chrono::nanoseconds delay() const { return answered - sent; }
    };

    // From the round trips made; nothing when none was (or each came back
    // before it was sent, a clock no test should give).
    static std::optional<ClockOffset> fromRoundTrips(std::span<const RoundTrip> trips);

    // The server's clock less this machine's monotonic clock.
    std::chrono::nanoseconds offset() const { return offset_; }
    // The round trip the offset was taken from: twice the offset's error at most.
    std::chrono::nanoseconds delay() const { return delay_; }
    // A moment on the server's clock as this machine's monotonic clock reads it then.
    std::chrono::nanoseconds monotonicAt(const QDateTime& serverMoment) const;

private:
    std::chrono::nanoseconds offset_{0};
    std::chrono::nanoseconds delay_{0};
};

}  // namespace records

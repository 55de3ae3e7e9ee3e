// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/clock_offset.h"

#include <QtTest>

#include <vector>

using namespace std::chrono_literals;
using records::ClockOffset;
using Trips = std::vector<ClockOffset::RoundTrip>;
using std::chrono::nanoseconds;

// Checks how a clock offset is worked out from round trips, each given as the monotonic times it
// went and came back and the server's reading between. The reading is set against the trip's
// midpoint, and the trip with the smallest delay decides. All times are made up, so the results
// are exact and no clock or server is needed.
Q_DECLARE_METATYPE(Trips)
Q_DECLARE_METATYPE(nanoseconds)

class TestClockOffset : public QObject {
    Q_OBJECT
private slots:
    // The server 1000 s ahead of the monotonic clock; each trip's reading
    // made somewhere in it, the least delayed one taken whatever its place.
    void takesTheLeastDelayedTrip_data()
    {
        QTest::addColumn<Trips>("trips");
        QTest::addColumn<nanoseconds>("offset");
        QTest::addColumn<nanoseconds>("delay");
        const nanoseconds ahead = 1000s;
        QTest::newRow("one trip, read halfway")
            << Trips{{10s, 10s + 4ms, ahead + 10s + 2ms}} << ahead << nanoseconds(4ms);
        // Only the 2 ms trip gives exactly 1000 s; the others would be off by 35 ms and -15 ms, so
        // averaging or taking the first would fail.
        QTest::newRow("the fastest last") << Trips{{10s, 10s + 90ms, ahead + 10s + 80ms},
                                                   {11s, 11s + 30ms, ahead + 11s},
                                                   {12s, 12s + 2ms, ahead + 12s + 1ms}}
                                          << ahead << nanoseconds(2ms);
        QTest::newRow("the fastest first")
            << Trips{{10s, 10s + 2ms, ahead + 10s + 1ms}, {11s, 11s + 300ms, ahead + 11s + 290ms}} << ahead
            << nanoseconds(2ms);
        // Read at the end of a 40 ms trip: off by 20 ms, half the trip.
        QTest::newRow("slow, read late") << Trips{{10s, 10s + 40ms, ahead + 10s + 40ms}} << ahead + 20ms
                                         << nanoseconds(40ms);
        // The midpoint is 500.003 s and the reading 200.003 s, so the offset is negative.
        QTest::newRow("server behind") << Trips{{500s, 500s + 6ms, 200s + 3ms}} << nanoseconds(-300s)
                                       << nanoseconds(6ms);
        // Its delay of -1 s would otherwise count as the smallest and win over the 10 ms trip.
        QTest::newRow("a trip that came back before it went is left out")
            << Trips{{10s, 9s, ahead}, {20s, 20s + 10ms, ahead + 20s + 5ms}} << ahead << nanoseconds(10ms);
    }
    void takesTheLeastDelayedTrip()
    {
        QFETCH(Trips, trips);
        QFETCH(nanoseconds, offset);
        QFETCH(nanoseconds, delay);
        const std::optional<ClockOffset> clock = ClockOffset::fromRoundTrips(trips);
        QVERIFY(clock);
        QCOMPARE(clock->offset().count(), offset.count());
        QCOMPARE(clock->delay().count(), delay.count());
    }

    void noTripNoOffset()
    {
        QVERIFY(!ClockOffset::fromRoundTrips({}));
        // With its only trip left out, the result is the same as for no trips: no offset, not one
        // of zero.
        const Trips backwards{{10s, 9s, 5s}};
        QVERIFY(!ClockOffset::fromRoundTrips(backwards));
    }

    // A moment on the server's clock, read on the monotonic one.
    void placesAServerMoment()
    {
        // The midpoint 50.001 s matches server time 1,700,000,000.001 s, so a moment 5 s after
        // 1,700,000,000 s falls at 55 s.
        const Trips trips{{50s, 50s + 2ms, 1'700'000'000s + 1ms}};
        const std::optional<ClockOffset> clock = ClockOffset::fromRoundTrips(trips);
        QVERIFY(clock);
        const QDateTime moment = QDateTime::fromMSecsSinceEpoch(1'700'000'005'000);
        QCOMPARE(clock->monotonicAt(moment).count(), nanoseconds(55s).count());
    }
};

QTEST_GUILESS_MAIN(TestClockOffset)
#include "test_clock_offset.moc"

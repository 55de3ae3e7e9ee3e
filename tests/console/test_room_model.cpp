// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The room's state rules: a seat's events in, its tile's state out, 離線
// after 15 s of silence on the server's clock.

#include "console/room_model.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// Makes TileState a type the test tables can hold in their columns and QFETCH can read back. The
// macro has to stand at global scope, which is why it comes before the unnamed namespace.
Q_DECLARE_METATYPE(TileState)

namespace {

// Zero of the tests' clock. Event times and the server's "now" are both offsets from it, so
// silences are computed from fixed numbers and no test waits for real time.
const QDateTime origin = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);

// "SECONDS SEAT KIND [PAYLOAD]", one event of the server's each, numbered in turn.
QList<records::SittingNews> events(const QStringList& lines)
{
    // A line needs at least three words, since the first three are indexed unchecked; what follows
    // is joined again with its spaces and is empty if there is nothing. "5 S1 progress 42" as the
    // fourth line gives id 4, 5000 ms after origin, seat S1, kind progress, payload "42".
    QList<records::SittingNews> entries;
    for (const QString& line : lines) {
        const QStringList words = line.split(u' ');
        records::SittingNews entry;
        // Ids start at 1 in every call. The model drops an id it has already applied, so a test
        // feeds it one batch, and events added by hand need higher ids.
        entry.id = entries.size() + 1;
        entry.at = origin.addMSecs(qint64(words[0].toDouble() * 1000));
        entry.seat = words[1];
        entry.kind = words[2];
        entry.payload = words.mid(3).join(u' ');
        entries.append(entry);
    }
    return entries;
}

QList<records::RosterEntry> roster()
{
    return {{u"A01"_s, u"王小明"_s}, {u"A02"_s, u"陳大文"_s}, {u"A03"_s, u"林美"_s}};
}

}  // namespace

// Each test builds a fresh RoomModel, gives it events in id order through apply() and, where
// silence matters, the server's time through hear(), then reads the tiles back by row. The model
// is driven by direct calls alone, so its state, texts and signals can be checked at once, with no
// server or window.
class TestRoomModel : public QObject {
    Q_OBJECT

private slots:
    void state_data()
    {
        // The values streamed into a row must match these column types exactly, so times are
        // written 2.0 rather than 2.
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<double>("now");  // seconds on the server's clock; < 0: not asked yet
        QTest::addColumn<TileState>("shown");
        QTest::addColumn<QString>("stateLine");

        const QStringList signedIn{u"0 S1 joined"_s, u"1 S1 signed-in A01"_s};
        const QStringList sitting = signedIn + QStringList{u"2 S1 started"_s, u"5 S1 progress 42"_s};
        QTest::newRow("joined") << QStringList{u"0 S1 joined"_s} << -1.0 << TileState::Connected << u"已連線"_s;
        QTest::newRow("signed in") << signedIn << 2.0 << TileState::SignedIn << u"已登入"_s;
        QTest::newRow("started") << (signedIn + QStringList{u"2 S1 started"_s}) << 3.0 << TileState::Sitting
                                 << u"作答中 0 格"_s;
        QTest::newRow("progress") << sitting << 6.0 << TileState::Sitting << u"作答中 42 格"_s;
        QTest::newRow("an alert changes no state")
            << (sitting + QStringList{u"6 S1 alert 貼上被拒"_s}) << 7.0 << TileState::Sitting << u"作答中 42 格"_s;
        // The event itself carries no speed or verdict: 21 and 合格 come from the result line that
        // state() hands over with setResults().
        QTest::newRow("finished") << (sitting + QStringList{u"122 S1 finished"_s}) << 123.0 << TileState::Completed
                                  << u"完成 21 字/分 合格"_s;
        QTest::newRow("abandoned") << (sitting + QStringList{u"30 S1 abandoned"_s}) << 31.0 << TileState::Abandoned
                                   << u"中止"_s;
        // These two rows pin the limit from both sides: 14.9 s after the only event the seat is
        // still connected, at exactly 15 s it is offline.
        QTest::newRow("silent 14.9 s") << QStringList{u"0 S1 joined"_s} << 14.9 << TileState::Connected << u"已連線"_s;
        QTest::newRow("silent 15 s") << QStringList{u"0 S1 joined"_s} << 15.0 << TileState::Offline << u"離線"_s;
        // The last event is at 5 s, so 20 s is exactly 15 s of silence. The 42 cells reached stay
        // on the line.
        QTest::newRow("silent mid-exam") << sitting << 20.0 << TileState::Offline << u"離線 42 格"_s;
        // An exam that has ended outranks silence: 478 s after its last event the tile still shows
        // the result, and the next row holds the same for an abandoned one.
        QTest::newRow("silent after its result") << (sitting + QStringList{u"122 S1 finished"_s}) << 600.0
                                                 << TileState::Completed << u"完成 21 字/分 合格"_s;
        QTest::newRow("silent after 中止")
            << (sitting + QStringList{u"30 S1 abandoned"_s}) << 600.0 << TileState::Abandoned << u"中止"_s;
        // A seat that comes back loses its candidate's sign-in and its progress on the tile, and
        // is merely connected until it signs in again.
        QTest::newRow("back mid-exam") << (sitting + QStringList{u"40 S1 back"_s}) << 41.0 << TileState::Connected
                                       << u"已連線"_s;
        QTest::newRow("back and signed in again") << (sitting + QStringList{u"40 S1 back"_s, u"41 S1 signed-in A01"_s})
                                                  << 42.0 << TileState::SignedIn << u"已登入"_s;
        // A second start replaces the abandoned state and counts from 0, not from the 42 cells of
        // the first exam.
        QTest::newRow("a re-sit's second exam") << (sitting + QStringList{u"30 S1 abandoned"_s, u"50 S1 started"_s})
                                                << 51.0 << TileState::Sitting << u"作答中 0 格"_s;
    }

    void state()
    {
        QFETCH(QStringList, given);
        QFETCH(double, now);
        QFETCH(TileState, shown);
        QFETCH(QString, stateLine);

        RoomModel model;
        model.setRoster(roster());
        for (const records::SittingNews& entry : events(given))
            model.apply(entry);
        // A failed comparison leaves the test function here, so row 0 is not read below unless it
        // exists.
        QCOMPARE(model.rowCount(), 1);
        records::SittingReportLine result{.number = u"A01"_s,
                                          .name = u"王小明"_s,
                                          .outcome = records::SittingReportLine::Outcome::Completed,
                                          .attempt = 1,
                                          .seat = u"S1"_s,
                                          .examId = QUuid::createUuid(),
                                          .hits = 42,
                                          .speed = 21,
                                          .passed = true,
                                          .seconds = 120.0,
                                          .cells = std::nullopt};
        // Every row gets this completed result, even those whose exam is running or abandoned. A
        // result alone must therefore not move a tile to Completed; the finished event does that.
        model.setResults({result});
        // The empty seat list passes on only the server's time, leaving the events as the sole
        // sign of life. Without this call the model has no clock to measure silence by, which is
        // the case of the -1.0 row.
        if (now >= 0)
            model.hear({}, origin.addMSecs(qint64(now * 1000)));
        QCOMPARE(model.shownState(0), shown);
        QCOMPARE(TileState(model.index(0).data(RoomModel::StateRole).toInt()), shown);
        QCOMPARE(model.lines(0).at(2), stateLine);
        QCOMPARE(model.lines(0).at(0), u"S1"_s);
    }

    // The server's last_heard counts as much as an event: a heartbeat keeps a seat 在線.
    void heartbeatKeepsSeat_data()
    {
        QTest::addColumn<double>("heard");
        QTest::addColumn<double>("now");
        QTest::addColumn<TileState>("shown");
        // The last event is at 1 s, so by events alone the seat would be 19 s silent and offline
        // at 20 s. The heartbeat at 15 s cuts that to 5 s.
        QTest::newRow("heard 5 s ago") << 15.0 << 20.0 << TileState::SignedIn;
        QTest::newRow("heard 15 s ago") << 5.0 << 20.0 << TileState::Offline;
        // An earlier time the server gives cannot take back its last event's (at 1 s).
        QTest::newRow("heard before its last event") << 0.5 << 15.5 << TileState::SignedIn;
    }

    void heartbeatKeepsSeat()
    {
        QFETCH(double, heard);
        QFETCH(double, now);
        QFETCH(TileState, shown);
        RoomModel model;
        model.setRoster(roster());
        for (const records::SittingNews& entry : events({u"0 S1 joined"_s, u"1 S1 signed-in A01"_s}))
            model.apply(entry);
        records::SeatState seat;
        seat.seat = u"S1"_s;
        seat.candidateNumber = u"A01"_s;
        seat.lastHeard = origin.addMSecs(qint64(heard * 1000));
        model.hear({seat}, origin.addMSecs(qint64(now * 1000)));
        QCOMPARE(model.shownState(0), shown);
    }

    void eventKeptOnce()
    {
        RoomModel model;
        QList<records::SittingNews> given = events({u"0 S1 joined"_s, u"1 S1 progress 10"_s});
        for (const records::SittingNews& entry : given)
            model.apply(entry);
        records::SittingNews again = given.last();
        // The same id 2 with another payload, so that applying it twice would show as 99 cells
        // instead of 10.
        again.payload = u"99"_s;
        model.apply(again);
        QCOMPARE(model.tile(0).cells, 10);
        QCOMPARE(model.lastEvent(), 2);
    }

    void candidateAndAbsent()
    {
        RoomModel model;
        // The spy is set before the roster, because setting the roster is the first of the two
        // changes counted below. The second is A02 signing in; the two joins leave the list of
        // absentees as it was.
        QSignalSpy absentChanged(&model, &RoomModel::absentChanged);
        model.setRoster(roster());
        QCOMPARE(model.absent(), (QStringList{u"A01 王小明"_s, u"A02 陳大文"_s, u"A03 林美"_s}));
        // S2 joins before S1 at the same second, so sorting by name would swap the rows and fail
        // the checks below.
        for (const records::SittingNews& entry : events({u"0 S2 joined"_s, u"0 S1 joined"_s, u"1 S1 signed-in A02"_s}))
            model.apply(entry);
        QCOMPARE(model.absent(), (QStringList{u"A01 王小明"_s, u"A03 林美"_s}));
        QCOMPARE(absentChanged.count(), 2);
        // In the order they joined.
        QCOMPARE(model.tile(0).seat, u"S2"_s);
        QCOMPARE(model.lines(0).at(1), u"（未登入）"_s);
        QCOMPARE(model.lines(1).at(1), u"A02 陳大文"_s);
        QCOMPARE(model.candidateAt(u"S1"_s), u"A02"_s);
        QCOMPARE(model.index(1).data(Qt::AccessibleTextRole).toString(), u"S1，A02 陳大文，已登入"_s);
    }

    void alerts()
    {
        RoomModel model;
        QSignalSpy alerted(&model, &RoomModel::alerted);
        QSignalSpy startSet(&model, &RoomModel::startSet);
        QList<records::SittingNews> given = events({u"0 S1 joined"_s, u"3 S1 alert 貼上被拒"_s, u"4 S1 back"_s,
                                                    u"5 S1 refused score"_s, u"6 S1 progress 3"_s});
        records::SittingNews resit;
        // Ids 10 and 11 lie beyond the 1 to 5 given by events(), so neither is taken for a repeat.
        // These two events name no seat, which a line for events() cannot express.
        resit.id = 10;
        resit.kind = u"resit"_s;
        resit.payload = u"A01 電腦當機"_s;
        resit.at = origin.addSecs(7);
        given.append(resit);
        records::SittingNews start;
        start.id = 11;
        start.kind = u"start"_s;
        start.payload = u"2027-01-03T06:00:05.250000+00:00"_s;
        given.append(start);
        for (const records::SittingNews& entry : given)
            model.apply(entry);
        // The alert, the return, the refusal and the re-sit each raise one; joining, progress and
        // the start raise none.
        QCOMPARE(alerted.count(), 4);
        QCOMPARE(alerted[0].at(0).toDateTime(), origin.addSecs(3));
        QCOMPARE(alerted[0].at(1).toString(), u"S1"_s);
        QCOMPARE(alerted[0].at(2).toString(), u"貼上被拒"_s);
        QCOMPARE(alerted[1].at(2).toString(), u"重新連線"_s);
        QVERIFY(alerted[2].at(2).toString().contains(u"score"_s));
        QCOMPARE(alerted[3].at(1).toString(), QString());
        QCOMPARE(alerted[3].at(2).toString(), u"准予 A01 重考：電腦當機"_s);
        // One fewer than the signals: the re-sit belongs to no seat, so it is not counted on the
        // tile.
        QCOMPARE(model.lines(0).at(3), u"警示 3 則"_s);
        // The sitting's own events make no tile.
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(startSet.count(), 1);
        // The start time is read from the payload, not from the event's own time, which is left
        // unset here. Its fraction .250000 must survive as 250 ms.
        QCOMPARE(startSet[0].at(0).toDateTime(), QDateTime(QDate(2027, 1, 3), QTime(6, 0, 5, 250), Qt::UTC));
    }
};

// Runs on a QCoreApplication, enough for a model read through its data. A test here that needs
// widgets or fonts would need QTEST_MAIN instead.
QTEST_GUILESS_MAIN(TestRoomModel)
#include "test_room_model.moc"

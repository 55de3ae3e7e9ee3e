// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "console/room_model.h"

#include "words/result_words.h"

#include <QSet>

using namespace Qt::StringLiterals;

// Keeps one SeatTile per seat and serves it to a view as text and state. Events come in through
// apply(), which finds or adds the seat's row and changes its tile; hear() moves the clock and the
// last-heard times, and setResults() adds speed and verdict afterwards. What is shown is not
// stored: shownState() and lines() work it out from the tile and now_ whenever data() asks. Rows
// are only appended, so a seat keeps its row number.
RoomModel::RoomModel(QObject* parent) : QAbstractListModel(parent) {}

// May come before or after the sign-ins: a tile already signed in gets its name here, a later one
// gets it in apply().
void RoomModel::setRoster(const QList<records::RosterEntry>& roster)
{
    roster_ = roster;
    for (int row = 0; row < tiles_.size(); ++row) {
        for (const records::RosterEntry& entry : roster_) {
            if (entry.number == tiles_[row].number)
                tiles_[row].name = entry.name;
        }
        changed(row);
    }
    emit absentChanged();
}

int RoomModel::rowOf(const QString& seat)
{
    for (int row = 0; row < tiles_.size(); ++row) {
        if (tiles_[row].seat == seat)
            return row;
    }
    // First and last are both the new row's index: with 3 tiles they are 3 and 3, and 3 is what is
    // returned.
    beginInsertRows(QModelIndex(), int(tiles_.size()), int(tiles_.size()));
    SeatTile tile;
    tile.seat = seat;
    tiles_.append(tile);
    endInsertRows();
    return int(tiles_.size()) - 1;
}

// No roles are named, which tells a view that all of them may have changed; the state, the lines
// and the spoken text are all made from the same tile.
void RoomModel::changed(int row)
{
    const QModelIndex at = index(row);
    emit dataChanged(at, at);
}

// The tile has the alert before the signal goes out, so a slot that reads the tile counts it too.
// The row's dataChanged is left to the end of apply().
void RoomModel::alert(int row, const QDateTime& at, const QString& what)
{
    tiles_[row].alerts.append(what);
    emit alerted(at, tiles_[row].seat, what);
}

void RoomModel::apply(const records::SittingNews& entry)
{
    // Ids have to rise: after event 7, another 7 or a 5 is dropped. The id is taken before the
    // kind is looked at, so an event of an unknown kind moves lastEvent() on as well.
    if (entry.id <= lastEvent_)
        return;
    lastEvent_ = entry.id;
    const QString& kind = entry.kind;
    if (entry.seat.isEmpty()) {
        // The sitting's own.
        if (kind == u"start") {
            emit startSet(QDateTime::fromString(entry.payload, Qt::ISODateWithMs));
        } else if (kind == u"resit") {
            // The number ends at the first space and the reason keeps its own spaces: "0012 power
            // cut" gives "0012" and "power cut".
            const QString number = entry.payload.section(u' ', 0, 0);
            const QString reason = entry.payload.section(u' ', 1);
            emit alerted(entry.at, QString(), tr("准予 %1 重考：%2").arg(number, reason));
        }
        return;
    }
    static const QStringList seatKinds{u"joined"_s, u"back"_s,     u"signed-in"_s, u"started"_s, u"progress"_s,
                                       u"alert"_s,  u"finished"_s, u"abandoned"_s, u"refused"_s};
    // Checked before rowOf(), which would otherwise add a tile for a seat known only from an
    // unknown kind of event.
    if (!seatKinds.contains(kind))
        return;
    // The row comes first and the reference after it, since rowOf() may append to tiles_ and so
    // move the tiles in memory.
    const int row = rowOf(entry.seat);
    SeatTile& tile = tiles_[row];
    // Only ever moved forward, for hear() may have set a later time than this event's. A "joined"
    // event does no more than this and the making of the tile.
    if (!tile.lastHeard.isValid() || entry.at > tile.lastHeard)
        tile.lastHeard = entry.at;
    if (kind == u"back") {
        // Started anew: whatever it was doing is over, and the invigilator is told.
        tile.state = TileState::Connected;
        tile.back = true;
        alert(row, entry.at, tr("重新連線"));
    } else if (kind == u"signed-in") {
        // The same candidate signing in again at this seat leaves the list of absentees as it was,
        // so no signal is needed.
        const bool wasAbsent = tile.number != entry.payload;
        tile.number = entry.payload;
        // Cleared first, so that a number the roster lacks does not show under the previous
        // candidate's name.
        tile.name.clear();
        for (const records::RosterEntry& candidate : roster_) {
            if (candidate.number == tile.number)
                tile.name = candidate.name;
        }
        tile.state = TileState::SignedIn;
        tile.cells = 0;
        tile.speed.reset();
        tile.passed.reset();
        if (wasAbsent)
            emit absentChanged();
    } else if (kind == u"started") {
        tile.state = TileState::Sitting;
        tile.cells = 0;
        tile.speed.reset();
        tile.passed.reset();
    } else if (kind == u"progress") {
        tile.state = TileState::Sitting;
        tile.cells = entry.payload.toInt();
    } else if (kind == u"alert") {
        alert(row, entry.at, entry.payload);
    } else if (kind == u"finished") {
        tile.state = TileState::Completed;
        // The event carries no speed or verdict to the tile; those come later through
        // setResults().
        emit finished(tile.seat);
    } else if (kind == u"abandoned") {
        tile.state = TileState::Abandoned;
    } else if (kind == u"refused") {
        alert(row, entry.at, tr("成績被伺服器拒收：%1").arg(entry.payload));
    }
    changed(row);
}

// Updates only seats that already have a tile; a seat not yet seen in an event is passed over,
// since rows are made by apply() alone.
void RoomModel::hear(const QList<records::SeatState>& seats, const QDateTime& serverNow)
{
    now_ = serverNow;
    for (const records::SeatState& seat : seats) {
        for (SeatTile& tile : tiles_) {
            if (tile.seat == seat.seat && seat.lastHeard > tile.lastHeard)
                tile.lastHeard = seat.lastHeard;
        }
    }
    // Every tile, for a silence is measured against the clock that moved.
    if (!tiles_.isEmpty())
        emit dataChanged(index(0), index(int(tiles_.size()) - 1));
}

void RoomModel::setResults(const QList<records::SittingReportLine>& lines)
{
    for (int row = 0; row < tiles_.size(); ++row) {
        SeatTile& tile = tiles_[row];
        for (const records::SittingReportLine& line : lines) {
            // Number and seat must both match, so a candidate's result from another seat is not
            // shown on this one.
            if (line.number != tile.number || line.seat != tile.seat
                || line.outcome != records::SittingReportLine::Outcome::Completed)
                continue;
            tile.speed = line.speed;
            tile.passed = line.passed;
            changed(row);
        }
    }
}

// An exam that is over keeps its state however long the seat is silent. For the rest the limit is
// inclusive: last heard at 10:00:00, a seat is Offline from 10:00:15.000 but not at 10:00:14.999.
// Until hear() has given a clock, none is Offline.
TileState RoomModel::shownState(int row) const
{
    const SeatTile& tile = tiles_[row];
    if (tile.state == TileState::Completed || tile.state == TileState::Abandoned)
        return tile.state;
    if (now_.isValid() && tile.lastHeard.isValid()
        && tile.lastHeard.msecsTo(now_) >= std::chrono::milliseconds(silence).count())
        return TileState::Offline;
    return tile.state;
}

QStringList RoomModel::lines(int row) const
{
    const SeatTile& tile = tiles_[row];
    const TileState state = shownState(row);
    QString stateLine = tileStateWords(state);
    // A seat that falls silent while sitting keeps its count, so the invigilator still sees how
    // far it had got.
    if (state == TileState::Sitting || (state == TileState::Offline && tile.state == TileState::Sitting))
        stateLine += tr(" %1 格").arg(tile.cells);
    if (state == TileState::Completed && tile.speed && tile.passed)
        stateLine += tr(" %1 字/分 %2").arg(*tile.speed).arg(ResultWords::verdict(*tile.passed));
    QString alertLine;
    if (!tile.alerts.isEmpty())
        alertLine = tr("警示 %1 則").arg(tile.alerts.size());
    else if (tile.back)
        alertLine = tr("曾重新連線");
    // Four entries every time, the last one empty when there is nothing to tell, so each keeps its
    // place in the tile; TileDelegate::lineCount is 4 to match.
    return {tile.seat, tile.number.isEmpty() ? tr("（未登入）") : tile.number + u' ' + tile.name, stateLine, alertLine};
}

QStringList RoomModel::absent() const
{
    QSet<QString> signedIn;
    for (const SeatTile& tile : tiles_)
        signedIn.insert(tile.number);
    QStringList absent;
    for (const records::RosterEntry& entry : roster_) {
        if (!signedIn.contains(entry.number))
            absent.append(entry.number + u' ' + entry.name);
    }
    // Sorted as text, the number leading: "0009" comes before "0010".
    absent.sort();
    return absent;
}

QString RoomModel::candidateAt(const QString& seat) const
{
    for (const SeatTile& tile : tiles_) {
        if (tile.seat == seat)
            return tile.number;
    }
    return QString();
}

// A flat list: no row has children, so a valid parent has to give 0.
int RoomModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(tiles_.size()); }

QVariant RoomModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= tiles_.size())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        // An empty alert line would leave a newline at the end; trimmed() takes it off.
        return lines(index.row()).join(u'\n').trimmed();
    case Qt::AccessibleTextRole: {
        QStringList said = lines(index.row());
        // Empty lines are dropped here, or the joined text would have a comma with nothing after
        // it.
        said.removeAll(QString());
        return said.join(tr("，"));
    }
    case StateRole:
        return int(shownState(index.row()));
    case LinesRole:
        return lines(index.row());
    default:
        return QVariant();
    }
}

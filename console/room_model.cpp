// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "console/room_model.h"

#include "words/result_words.h"

#include <QSet>

RoomModel::RoomModel(QObject* parent) : QAbstractListModel(parent) {}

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
    beginInsertRows(QModelIndex(), int(tiles_.size()), int(tiles_.size()));
    SeatTile tile;
    tile.seat = seat;
    tiles_.append(tile);
    endInsertRows();
    return int(tiles_.size()) - 1;
}

void RoomModel::changed(int row)
{
    const QModelIndex at = index(row);
    emit dataChanged(at, at);
}

void RoomModel::alert(int row, const QDateTime& at, const QString& what)
{
    tiles_[row].alerts.append(what);
    emit alerted(at, tiles_[row].seat, what);
}

void RoomModel::apply(const records::SittingLogEntry& entry)
{
    using Kind = records::SittingLogEntry::Kind;
    if (entry.id <= lastEvent_)
        return;
    lastEvent_ = entry.id;
    if (entry.seat.isEmpty()) {
        // The sitting's own.
        if (entry.kind == Kind::Start) {
            emit startSet(QDateTime::fromString(entry.payload, Qt::ISODateWithMs));
        } else if (entry.kind == Kind::Resit) {
            const QString number = entry.payload.section(u' ', 0, 0);
            const QString reason = entry.payload.section(u' ', 1);
            emit alerted(entry.at, QString(), tr("准予 %1 重考：%2").arg(number, reason));
        }
        return;
    }
    const int row = rowOf(entry.seat);
    SeatTile& tile = tiles_[row];
    if (!tile.lastHeard.isValid() || entry.at > tile.lastHeard)
        tile.lastHeard = entry.at;
    switch (entry.kind) {
    case Kind::Joined:
        break;
    case Kind::Back:
        // Started anew: whatever it was doing is over, and the invigilator is told.
        tile.state = SeatState::Connected;
        tile.back = true;
        alert(row, entry.at, tr("重新連線"));
        break;
    case Kind::SignedIn: {
        const bool wasAbsent = tile.number != entry.payload;
        tile.number = entry.payload;
        tile.name.clear();
        for (const records::RosterEntry& candidate : roster_) {
            if (candidate.number == tile.number)
                tile.name = candidate.name;
        }
        tile.state = SeatState::SignedIn;
        tile.cells = 0;
        tile.speed.reset();
        tile.passed.reset();
        if (wasAbsent)
            emit absentChanged();
        break;
    }
    case Kind::Started:
        tile.state = SeatState::Sitting;
        tile.cells = 0;
        tile.speed.reset();
        tile.passed.reset();
        break;
    case Kind::Progress:
        tile.state = SeatState::Sitting;
        tile.cells = entry.payload.toInt();
        break;
    case Kind::Alert:
        alert(row, entry.at, entry.payload);
        break;
    case Kind::Finished:
        tile.state = SeatState::Completed;
        emit finished(tile.seat);
        break;
    case Kind::Abandoned:
        tile.state = SeatState::Abandoned;
        break;
    case Kind::Refused:
        alert(row, entry.at, tr("成績被伺服器拒收：%1").arg(entry.payload));
        break;
    case Kind::Resit:
    case Kind::Start:
        break;
    }
    changed(row);
}

void RoomModel::hear(const QList<records::SittingSeat>& seats, const QDateTime& serverNow)
{
    now_ = serverNow;
    for (const records::SittingSeat& seat : seats) {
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
            if (line.number != tile.number || line.seat != tile.seat
                || line.outcome != records::SittingReportLine::Outcome::Completed)
                continue;
            tile.speed = line.speed;
            tile.passed = line.passed;
            changed(row);
        }
    }
}

SeatState RoomModel::shownState(int row) const
{
    const SeatTile& tile = tiles_[row];
    if (tile.state == SeatState::Completed || tile.state == SeatState::Abandoned)
        return tile.state;
    if (now_.isValid() && tile.lastHeard.isValid()
        && tile.lastHeard.msecsTo(now_) >= std::chrono::milliseconds(silence).count())
        return SeatState::Offline;
    return tile.state;
}

QStringList RoomModel::lines(int row) const
{
    const SeatTile& tile = tiles_[row];
    const SeatState state = shownState(row);
    QString stateLine = seatStateWords(state);
    if (state == SeatState::Sitting || (state == SeatState::Offline && tile.state == SeatState::Sitting))
        stateLine += tr(" %1 格").arg(tile.cells);
    if (state == SeatState::Completed && tile.speed && tile.passed)
        stateLine += tr(" %1 字/分 %2").arg(*tile.speed).arg(ResultWords::verdict(*tile.passed));
    QString alertLine;
    if (!tile.alerts.isEmpty())
        alertLine = tr("警示 %1 則").arg(tile.alerts.size());
    else if (tile.back)
        alertLine = tr("曾重新連線");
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

int RoomModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(tiles_.size()); }

QVariant RoomModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= tiles_.size())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return lines(index.row()).join(u'\n').trimmed();
    case Qt::AccessibleTextRole: {
        QStringList said = lines(index.row());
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

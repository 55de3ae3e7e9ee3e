// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "console/seat_tile.h"
#include "records/roster.h"
#include "records/seat_state.h"
#include "records/sitting_news.h"
#include "records/sitting_report_line.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>
#include <QStringList>

#include <chrono>

// The room at a glance: one row per seat that joined the sitting, in the
// order they joined, made from the sitting's events as the server keeps
// them, what it last heard from each seat, and the report's results. The
// server's clock alone says how long a seat has been silent.
class RoomModel : public QAbstractListModel {
    Q_OBJECT

public:
    // A seat heard from no longer than this is 離線 (unless its exam is over).
    static constexpr std::chrono::seconds silence{15};

    enum Role {
        StateRole = Qt::UserRole + 1,  // TileState as an int, Offline included
        LinesRole,                     // QStringList: the tile's lines, top to bottom
    };

    explicit RoomModel(QObject* parent = nullptr);

    // The candidates who may sign in, for their names and for who is 未到.
    void setRoster(const QList<records::RosterEntry>& roster);
    // One event, in the server's order; one already applied, or of a kind
    // this console does not know, is passed over.
    void apply(const records::SittingNews& entry);
    // What the server last heard from each seat, and its clock then.
    void hear(const QList<records::SeatState>& seats, const QDateTime& serverNow);
    // The results of the exams completed.
    void setResults(const QList<records::SittingReportLine>& lines);

    // The id of the last event applied; 0 before any.
    qint64 lastEvent() const { return lastEvent_; }
    const SeatTile& tile(int row) const { return tiles_[row]; }
    // The state shown: Offline for a seat silent for `silence` whose exam is not over.
    TileState shownState(int row) const;
    // The tile's text, a line each: the seat, the candidate, the state.
    QStringList lines(int row) const;
    // The roster's candidates signed in at no seat, "number name" each, by number.
    QStringList absent() const;
    // The number of the candidate signed in at `seat`; empty when none.
    QString candidateAt(const QString& seat) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

signals:
    // An alert, as it is applied: when the server heard it, the seat (empty
    // for the sitting's own), what happened.
    void alerted(const QDateTime& at, const QString& seat, const QString& what);
    // The sitting's start set, on the server's clock.
    void startSet(const QDateTime& startsAt);
    // A seat's exam ended with a result: the report has it now.
    void finished(const QString& seat);
    void absentChanged();

private:
    int rowOf(const QString& seat);
    void changed(int row);
    void alert(int row, const QDateTime& at, const QString& what);

    QList<SeatTile> tiles_;
    QList<records::RosterEntry> roster_;
    QDateTime now_;
    qint64 lastEvent_ = 0;
};

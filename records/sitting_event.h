// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

namespace records {

// One thing a seat tells its sitting, kept once by the server however often
// it is delivered (by its id).
struct SittingEvent {
    enum class Kind {
        Started,
        Progress,  // payload: the cells typed so far, a number
        Alert,     // payload: what happened, in words
        Finished,
        Abandoned,
        Heartbeat,  // only that the seat is there: no event is kept
    };

    QUuid id = QUuid::createUuid();
    Kind kind = Kind::Heartbeat;
    QString payload;
    QDateTime seatTime;  // when it happened, on the seat's clock
};

// The kind as the server's sitting_events.kind holds it.
QByteArray sittingEventKindField(SittingEvent::Kind kind);

}  // namespace records

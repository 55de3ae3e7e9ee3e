// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/sitting_event.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace records {

// A seat's events on their way to its sitting's server, in the order they
// happened: each appended to a file of the spool folder as it happens
// (<name>.events, a line each, flushed to the disk), and taken from there
// oldest first. How far the server has taken them is marked beside it
// (<name>.sent, the file's offset, replaced whole), so a seat killed and
// started again sends the rest, in order; one sent again because the mark
// was not made in time is kept once by the server, by its id. One thread
// appends, one other may read and mark at the same time (a line not yet
// whole is none).
class EventSpool {
public:
    // `name` tells one seat's sitting from another's (sittingSpoolName()).
    EventSpool(QString folder, QString name);

    // False, error() the errno, when the event could not be kept.
    bool append(const SittingEvent& event);
    int error() const { return error_; }

    // The events not yet marked sent, oldest first; a line that is none (cut
    // short by a kill mid-write) is passed over.
    QList<SittingEvent> pending() const;
    // The first `count` of pending() are on the server.
    bool markSent(qsizetype count);

    QString eventsFile() const;

private:
    // The offsets after each pending line, from the mark on.
    QList<qint64> pendingEnds() const;
    qint64 sentOffset() const;

    QString folder_;
    QString name_;
    int error_ = 0;
};

// One line of the event spool (JSON, no line end), and the event read back
// from one; nothing when the line is not one such event (cut short by a
// program killed while writing it).
QByteArray eventLine(const SittingEvent& event);
std::optional<SittingEvent> eventFromLine(QByteArrayView line);

// The spool name of a seat's events in one sitting on one server.
QString sittingSpoolName(const QString& serverUri, const QString& sittingId, const QString& seat);

}  // namespace records

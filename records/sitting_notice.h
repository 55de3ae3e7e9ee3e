// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMetaType>
#include <QString>

namespace records {

// A sitting's news as the server notifies it the moment it keeps an event:
// which event, of what kind, and whose (docs/sitting.md). The event itself
// is read from the server (SittingServer::news()).
struct SittingNotice {
    qint64 event = 0;   // the id of the row of sitting_events
    QString kind;       // joined, back, signed-in, started, progress, alert, finished, abandoned, refused, resit, start
    QString seat;       // empty for the server's own
    QString candidate;  // the number of the candidate it is for (a re-sit's); empty when for none
};

}  // namespace records

Q_DECLARE_METATYPE(records::SittingNotice)

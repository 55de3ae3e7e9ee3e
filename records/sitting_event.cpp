// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/sitting_event.h"

namespace records {

// Gives each kind its stored word. Heartbeat leaves the switch for the final return, which also
// answers for a value outside the enum; with no default label, a compiler can warn of a kind not
// handled.
QByteArray sittingEventKindField(SittingEvent::Kind kind)
{
    switch (kind) {
    case SittingEvent::Kind::Started:
        return QByteArrayLiteral("started");
    case SittingEvent::Kind::Progress:
        return QByteArrayLiteral("progress");
    case SittingEvent::Kind::Alert:
        return QByteArrayLiteral("alert");
    case SittingEvent::Kind::Finished:
        return QByteArrayLiteral("finished");
    case SittingEvent::Kind::Abandoned:
        return QByteArrayLiteral("abandoned");
    case SittingEvent::Kind::Heartbeat:
        break;
    }
    return QByteArrayLiteral("heartbeat");
}

}  // namespace records

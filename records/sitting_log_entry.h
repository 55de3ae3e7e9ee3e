// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

namespace records {

// One event of a sitting as the server keeps it (a row of sitting_events):
// a seat's, or the server's own (no seat).
struct SittingLogEntry {
    enum class Kind {
        Joined,
        Back,      // a seat that had joined joined again: started anew
        SignedIn,  // payload: the candidate's number
        Started,
        Progress,  // payload: the cells typed so far
        Alert,     // payload: what happened
        Finished,
        Abandoned,
        Refused,  // the server's: a result it refused, payload why
        Resit,    // the server's: payload the number, a space and the reason
        Start,    // the server's: the sitting's start set
    };

    qint64 id = 0;  // the server's order of them
    QString seat;
    Kind kind = Kind::Joined;
    QString payload;
    QDateTime at;  // when the server heard it, on its clock
};

// The kind as sitting_events.kind holds it; nothing for any other text.
std::optional<SittingLogEntry::Kind> sittingLogKindOfField(QStringView field);

}  // namespace records

// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateTime>
#include <QString>

namespace records {

// A seat that joined a sitting, as the server knows it.
struct SeatState {
    QString seat;
    QString candidateNumber;  // empty while no candidate is signed in
    QString candidate;        // the roster's name
    QDateTime joined;
    QDateTime lastHeard;  // on the server's clock: 離線 once 15 s old
    QDateTime serverNow;  // the server's clock when asked, to tell how old lastHeard is
};

}  // namespace records

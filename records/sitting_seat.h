// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateTime>
#include <QString>

namespace records {

// A seat that joined a sitting, as the server last heard from it.
struct SittingSeat {
    QString seat;
    QString candidateNumber;  // empty while no one is signed in at it
    QDateTime lastHeard;      // on the server's clock
};

}  // namespace records

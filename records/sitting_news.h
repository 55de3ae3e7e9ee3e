// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateTime>
#include <QString>

namespace records {

// One event of a sitting as the server kept it (a row of sitting_events),
// for the invigilator: a seat's, or the server's own (a start, a result
// refused, a re-sit granted).
struct SittingNews {
    qint64 id = 0;  // in the order they were kept
    QString seat;   // empty for the server's own
    QString kind;   // joined, back, signed-in, started, progress, alert, finished, abandoned, refused, resit, start
    QString payload;
    QDateTime seatTime;  // when the seat says it happened; invalid for the server's own
    QDateTime at;        // when the server kept it, on its clock
};

}  // namespace records

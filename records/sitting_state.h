// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateTime>
#include <QString>

namespace records {

// What a seat or the invigilator knows of a sitting (never its passage),
// with the server's clock when it was asked.
struct SittingState {
    enum class Phase {
        Waiting,   // not started
        Counting,  // its start set, not come
        Running,   // its exams' time, and the margin their results are taken in
        Over,
    };

    QString name;
    QString room;
    Phase phase = Phase::Waiting;
    QDateTime startsAt;  // on the server's clock; invalid while waiting
    int duration = 120;  // seconds of each exam
    QDateTime serverNow;
    bool sameStretch = false;
};

}  // namespace records

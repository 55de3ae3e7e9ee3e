// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "console/seat_state.h"

#include <QCoreApplication>

// Gives the translatable words for a SeatState, looked up under the context "SeatState", which has
// to match the translation files.
QString seatStateWords(SeatState state)
{
    switch (state) {
    case SeatState::Connected:
        return QCoreApplication::translate("SeatState", "已連線");
    case SeatState::SignedIn:
        return QCoreApplication::translate("SeatState", "已登入");
    case SeatState::Sitting:
        return QCoreApplication::translate("SeatState", "作答中");
    case SeatState::Completed:
        return QCoreApplication::translate("SeatState", "完成");
    case SeatState::Abandoned:
        return QCoreApplication::translate("SeatState", "中止");
    case SeatState::Offline:
        // Offline shares the return below the switch with any value outside the enum, so the
        // function has words to return in every case.
        break;
    }
    return QCoreApplication::translate("SeatState", "離線");
}

// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "console/tile_state.h"

#include <QCoreApplication>

// Gives the translatable words for a TileState, which RoomModel::lines() puts at the start of a
// tile's state line. Offline, and any value outside the enum, gets the words returned after the
// switch.
QString tileStateWords(TileState state)
{
    switch (state) {
    case TileState::Connected:
        return QCoreApplication::translate("TileState", "已連線");
    case TileState::SignedIn:
        return QCoreApplication::translate("TileState", "已登入");
    case TileState::Sitting:
        return QCoreApplication::translate("TileState", "作答中");
    case TileState::Completed:
        return QCoreApplication::translate("TileState", "完成");
    case TileState::Abandoned:
        return QCoreApplication::translate("TileState", "中止");
    case TileState::Offline:
        break;
    }
    return QCoreApplication::translate("TileState", "離線");
}

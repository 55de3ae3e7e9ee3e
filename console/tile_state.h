// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// Where a seat of the sitting stands, as the room at a glance shows it.
enum class TileState {
    Connected,  // 已連線: joined, no one signed in
    SignedIn,   // 已登入
    Sitting,    // 作答中
    Completed,  // 完成
    Abandoned,  // 中止
    Offline,    // 離線: nothing heard from it for RoomModel::silence
};

QString tileStateWords(TileState state);

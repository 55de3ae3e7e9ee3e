// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "console/tile_state.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// What the console knows of one seat of the sitting: its tile.
struct SeatTile {
    QString seat;
    QString number;  // the candidate signed in: 准考證號, empty when none
    QString name;    // the roster's name for it
    // What its events last said; the state shown may be Offline instead.
    TileState state = TileState::Connected;
    int cells = 0;  // typed so far, at its last progress
    std::optional<int> speed;
    std::optional<bool> passed;
    QDateTime lastHeard;  // on the server's clock
    bool back = false;    // joined again after it had joined: started anew
    QStringList alerts;
};

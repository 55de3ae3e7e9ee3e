// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sound/sound_plugin.h"

#include "sound/canberra_player.h"

// Gives the caller sole ownership of a new CanberraPlayer, which has no libcanberra context until
// its open() is called.
std::unique_ptr<SoundPlayer> SoundPlugin::player(const QString& application, const QString& description)
{
    return std::make_unique<CanberraPlayer>(application, description);
}

// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "sound/sound_playing.h"

#include <QObject>

// The sound plug-in (sound.so): the bell through CanberraPlayer, and with it
// libcanberra.
class SoundPlugin : public QObject, public SoundPlaying {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KESTRAND_SOUND_PLAYING_IID FILE "plugin.json")
    Q_INTERFACES(SoundPlaying)

public:
    std::unique_ptr<SoundPlayer> player(const QString& application, const QString& description) override;
};

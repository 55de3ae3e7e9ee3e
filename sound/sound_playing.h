// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "sound/sound_player.h"

#include <QString>
#include <QtPlugin>

#include <memory>

// What the sound plug-in (sound.so) offers: the desktop's alert sounds
// through libcanberra and the sound libraries it loads, which the program
// maps only once an exam starts, on the beeper's thread.
class SoundPlaying {
public:
    virtual ~SoundPlaying() = default;

    // A player, not yet connected, that names the program `application` to
    // the sound server and says what its bell means in `description`.
    virtual std::unique_ptr<SoundPlayer> player(const QString& application, const QString& description) = 0;
};

#define KESTRAND_SOUND_PLAYING_IID "io.github.kestrand.SoundPlaying/1"
Q_DECLARE_INTERFACE(SoundPlaying, KESTRAND_SOUND_PLAYING_IID)

// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// One connection to the desktop's sound server, made by the sound plug-in
// (sound_playing.h) and used on the beeper's thread only.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;

    // Connects to the sound server: false, `reason` in the sound library's
    // words, when it cannot.
    virtual bool open(QString& reason) = 0;
    // The sound theme's bell, once, at the desktop's event volume: false,
    // `reason` saying why, when it cannot be played.
    virtual bool playBell(QString& reason) = 0;
};

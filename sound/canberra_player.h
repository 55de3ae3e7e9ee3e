// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "sound/sound_player.h"

#include <QByteArray>

struct ca_context;

// The bell through libcanberra, to PulseAudio, PipeWire's Pulse server or
// ALSA, whichever the desktop runs: one libcanberra context, made when it
// is opened.
class CanberraPlayer : public SoundPlayer {
public:
    CanberraPlayer(const QString& application, const QString& description);
    ~CanberraPlayer() override;

    bool open(QString& reason) override;
    bool playBell(QString& reason) override;

private:
    QByteArray application_;
    QByteArray description_;
    ca_context* context_ = nullptr;
};

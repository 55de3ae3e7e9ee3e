// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "sound/beeper.h"

#include <QObject>
#include <QThread>

#include <functional>

struct ca_context;

// Beeps as desktop applications play alert sounds: the sound theme's "bell"
// through libcanberra, to PulseAudio, PipeWire's Pulse server or ALSA,
// whichever the desktop runs, at the volume the desktop sets. libcanberra
// may take a while (it connects to the server, and the first sound is loaded
// and uploaded to it), so it runs on a thread of its own. Where it cannot play (no sound server,
// no theme), the beeper says so once on standard error and rings the
// display's bell from then on.
class SoundBeeper : public QObject, public Beeper {
    Q_OBJECT
public:
    SoundBeeper();
    // `bell` rings the display's bell once: QApplication::beep, unless a
    // test counts the rings.
    explicit SoundBeeper(std::function<void()> bell);
    ~SoundBeeper() override;

    void beep(int count) override;
    // Connects to the sound server, on the sound thread, ahead of the first
    // beep: that beep then costs the countdown no more than the others, and
    // the program's start-up nothing.
    void prepare() override;

    // Whether the display's bell has taken over.
    bool ringsBell() const { return ringsBell_; }

private:
    void play(int count);  // on the sound thread
    void fallBack(const QString& reason, int count);
    void ringBell(int count) const;

    std::function<void()> bell_;
    QThread thread_;
    QObject* player_;                // lives on thread_: what play() is queued to
    ca_context* context_ = nullptr;  // used on thread_ only
    bool ringsBell_ = false;
};

// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "sound/beeper.h"

#include <QObject>
#include <QThread>

#include <functional>
#include <memory>

class SoundPlayer;

// Beeps as desktop applications play alert sounds: the sound theme's "bell"
// through the sound plug-in (sound.so, libcanberra), to whichever sound
// server the desktop runs, at the volume the desktop sets. The plug-in is
// loaded, and the sound server connected to, when the first exam starts,
// and both may take a while (the first sound is loaded and uploaded to the
// server too), so they run on a thread of their own: the program's start-up
// maps none of it. Where it cannot play (the plug-in missing, no sound
// server, no theme), the beeper says so once on standard error and rings
// the display's bell from then on.
class SoundBeeper : public QObject, public Beeper {
    Q_OBJECT
public:
    SoundBeeper();
    // `bell` rings the display's bell once: QApplication::beep, unless a
    // test counts the rings.
    explicit SoundBeeper(std::function<void()> bell);
    ~SoundBeeper() override;

    void beep(int count) override;
    // Loads the plug-in and connects to the sound server, on the sound
    // thread, ahead of the first beep: that beep then costs the countdown no
    // more than the others, and the program's start-up nothing.
    void prepare() override;

    // Whether the display's bell has taken over.
    bool ringsBell() const { return ringsBell_; }

private:
    void play(int count);        // on the sound thread
    bool open(QString& reason);  // on the sound thread
    void fallBack(const QString& reason, int count);
    void ringBell(int count) const;

    std::function<void()> bell_;
    QThread thread_;
    QObject* receiver_;                    // lives on thread_: what play() is queued to
    std::unique_ptr<SoundPlayer> player_;  // made and used on thread_ only, once connected
    bool ringsBell_ = false;
};

// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Plays the countdown's beeps. beep() returns at once: sound never holds up a
// tick or a key.
class Beeper {
public:
    virtual ~Beeper() = default;

    // One beep, or `count` beeps one right after the other.
    virtual void beep(int count) = 0;
    // An exam has started: its first beep is a good while away.
    virtual void prepare() {}
};

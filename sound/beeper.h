// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QObject;

namespace exam {
class Exam;
}  // namespace exam

// Plays the countdown's beeps. beep() returns at once: sound never holds up a
// tick or a key.
class Beeper {
public:
    virtual ~Beeper() = default;

    // One beep, or `count` beeps one right after the other.
    virtual void beep(int count) = 0;
    // An exam has started: its first beep is a good while away.
    virtual void prepare() {}

    // Plays the beeps `exam` asks for, and prepares at each of its starts,
    // while `context` lives. Connected after the window, so that a start
    // opens the board before the beeper prepares.
    void follow(const exam::Exam& exam, const QObject& context);
};

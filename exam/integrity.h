// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>

#include <chrono>

namespace exam {

// What an invigilator should know of how an exam went besides its score:
// attempts to bring text in other than by typing, time the candidate spent
// elsewhere, time the machine itself was not running the exam, and a wall
// clock set meanwhile.
struct Integrity {
    int refusedPastes = 0;                    // pastes, drops and undos refused
    int refusedCommits = 0;                   // input-method commits longer than a phrase, refused whole
    std::chrono::milliseconds inactive{0};    // the window was not the active one
    QList<std::chrono::milliseconds> stalls;  // the program was held (frozen, stopped) for over a second
    std::chrono::milliseconds suspended{0};   // the machine slept while the exam ran
    // The wall clock was set while the exam ran, by more than a couple of
    // seconds: forward (positive) or back, each time by how much.
    QList<std::chrono::milliseconds> clockJumps;

    bool clean() const
    {
        return refusedPastes == 0 && refusedCommits == 0 && inactive.count() == 0 && stalls.isEmpty()
               && suspended.count() == 0 && clockJumps.isEmpty();
    }
};

}  // namespace exam

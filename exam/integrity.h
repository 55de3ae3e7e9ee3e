// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>

#include <chrono>

namespace exam {

// What an invigilator should know of how an exam went besides its score:
// attempts to bring text in other than by typing, entry no person could have
// typed, time the candidate spent elsewhere, time the machine itself was not
// running the exam, and a wall clock set meanwhile.
struct Integrity {
    // Characters that came in a way the program lets through but cannot
    // vouch for: how many, in how many arrivals, and the stretch of the exam
    // (elapsed time) from the first to the last.
    struct Entries {
        int characters = 0;
        int times = 0;
        std::chrono::milliseconds first{0};
        std::chrono::milliseconds last{0};

        bool empty() const { return characters == 0; }
        void add(int count, std::chrono::milliseconds at)
        {
            if (count <= 0)
                return;
            if (characters == 0)
                first = at;
            characters += count;
            ++times;
            last = at;
        }
    };

    int refusedPastes = 0;                    // pastes, drops and undos refused
    int refusedCommits = 0;                   // input-method commits longer than a phrase, refused whole
    int refusedUntypedCommits = 0;            // input-method commits of text nobody typed (stored text), refused
    int refusedAccessibleWrites = 0;          // writes through the accessibility interface, refused
    Entries unverifiedCommits;                // input-method commits that cannot be told from typed ones
    Entries tooFast;                          // characters that came faster than any person types them
    Entries plainKeys;                        // Chinese characters as plain key events, outside any input method
    std::chrono::milliseconds inactive{0};    // the window was not the active one
    QList<std::chrono::milliseconds> stalls;  // the program was held (frozen, stopped) for over a second
    std::chrono::milliseconds suspended{0};   // the machine slept while the exam ran
    // The wall clock was set while the exam ran, by more than a couple of
    // seconds: forward (positive) or back, each time by how much.
    QList<std::chrono::milliseconds> clockJumps;

    bool clean() const
    {
        return refusedPastes == 0 && refusedCommits == 0 && refusedUntypedCommits == 0 && refusedAccessibleWrites == 0
               && unverifiedCommits.empty() && tooFast.empty() && plainKeys.empty() && inactive.count() == 0
               && stalls.isEmpty() && suspended.count() == 0 && clockJumps.isEmpty();
    }
};

// One thing of those noted as it is noted, for whoever watches the exam as it
// runs (a sitting's invigilator): the kind of each field above, the window
// left rather than the time away, which is known only once it is back.
enum class IntegrityNote {
    RefusedPaste,
    RefusedCommit,
    RefusedUntypedCommit,
    RefusedAccessibleWrite,
    UnverifiedCommit,
    TooFast,
    PlainKeys,
    WindowLeft,
    Stall,
    Suspended,
    ClockJump,
};

}  // namespace exam

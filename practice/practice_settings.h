// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringList>

namespace practice {

// What the candidate chose for their practice, remembered from one run of
// the program to the next in their own kestrand/practice.conf (QSettings'
// user scope, beside the configuration file, which is the lab's and which
// the program never writes).
class PracticeSettings {
public:
    // Whether the top bar shows the speed so far while a practice runs: yes
    // unless turned off (show-speed=false).
    static bool showsSpeed();
    static void setShowsSpeed(bool shown);
    // The input codes the review shows, by their keys (cangjie, quick,
    // zhuyin, jyutping), in the order given: 倉頡, 速成 and 注音 unless chosen.
    static QStringList shownCodes();
    static void setShownCodes(const QStringList& keys);
};

}  // namespace practice

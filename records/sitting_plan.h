// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace records {

// A sitting (場次) as the invigilator makes it: stored in the server with its
// passage, so that no seat needs the passage's file.
struct SittingPlan {
    QString name;
    QString room;              // empty when none is named
    QString passagePath;       // the file the passage was read from, as the results' 題目檔 name it
    QString passage;           // the passage's first field, as an exam deals from it
    bool sameStretch = false;  // the whole room dealt one stretch; else every seat its own
};

}  // namespace records

// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace practice {

// The candidate's own history of practice runs, a results file:
// $XDG_DATA_HOME/kestrand/practice.csv (~/.local/share/kestrand/practice.csv).
// Needs no application object.
QString historyPath();

// Makes the history's folder when it is missing, as the results file is
// never made a folder of its own; false when it cannot be made.
bool makeHistoryFolder(const QString& path);

}  // namespace practice

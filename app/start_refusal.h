// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCoreApplication>
#include <QString>

// A refusal at start of what the desktop's menu runs, where standard error is
// seen by nobody: shown too in the box the program's other fatal faults are
// shown in (openFatalReport), when there is a display to show it on.
class StartRefusal {
    Q_DECLARE_TR_FUNCTIONS(StartRefusal)

public:
    // The box for `refusal` (the line already printed) with how to configure
    // the results, until it is closed; false at once when no display is set
    // or the platform shows nothing. `argc` and `argv` are main()'s.
    static bool showUnconfiguredResults(int argc, char* argv[], const QString& refusal);
};

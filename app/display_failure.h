// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

// Watches Qt's messages while the application connects to its display, from
// construction to destruction; one at a time. Qt ends a program that it can
// give no display with abort() (status 134), after lines about its plugins:
// this says so instead in one line on standard error, naming what was tried,
// and exits with status 2 before anything else is done. Every other message
// is held, and passed on to the handler it replaced when it goes.
class DisplayFailure {
public:
    DisplayFailure();
    ~DisplayFailure();
    DisplayFailure(const DisplayFailure&) = delete;
    DisplayFailure& operator=(const DisplayFailure&) = delete;

    // The line without the program's name: the platforms tried, what each
    // said, and the display variables as they are set or not.
    static QString text(const QStringList& platforms, const QStringList& reasons);
};

// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

// The exam's options as a lab sets them once: key=value lines in the system's
// file, then in the user's, the user's winning, except for the keys the
// system's file lists in its [locked] group. The command line comes after
// both (parseCommandLine), and a locked key refuses it too. Values are taken
// as written; they are checked where the command line's are, so that both
// get the same refusals.
struct Configuration {
    // One option's value, and where it came from.
    struct Value {
        QString text;      // results and passage relative to their file's folder, made absolute
        QString file;      // the file that set it; empty: not set
        QString lockedBy;  // the system's file, when it locks the key; empty: not locked
        bool isSet() const { return !file.isEmpty(); }
        bool isLocked() const { return !lockedBy.isEmpty(); }
    };

    Value results;
    Value candidate;
    Value seat;
    Value passage;
    Value signIn;          // sign-in: true or false
    Value checkInput;      // check-input: true or false
    Value centre;          // centre: the name that heads the slips and summaries
    Value room;            // room: the room the machine is in, whose open sitting it joins
    QString error;         // a file that cannot be used: one line naming it; empty: none
    QStringList warnings;  // one line each, for standard error: values of the user's file that were ignored
};

// The system's file and the user's, where QSettings' system and user scopes
// put them: kestrand/kestrand.conf in the first folder of XDG_CONFIG_DIRS
// (/etc/xdg) and in XDG_CONFIG_HOME (~/.config).
QString systemConfigurationFile();
QString userConfigurationFile();

// Reads both files; one that does not exist sets nothing. Needs no
// application object and no display.
Configuration readConfiguration(const QString& systemFile, const QString& userFile);

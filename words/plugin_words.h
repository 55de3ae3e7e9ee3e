// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "plugins/plugin_problem.h"

#include <QCoreApplication>
#include <QString>

// The program's plug-ins in words: why one cannot be used, naming it and its
// file, for whoever installed the program to put right.
class PluginWords {
    Q_DECLARE_TR_FUNCTIONS(PluginWords)

public:
    // The plug-in as a noun: what it is for.
    static QString name(plugins::Plugin plugin);
    // Why it cannot be used: one sentence naming it, its file and the reason.
    static QString problem(const plugins::PluginProblem& problem);
};

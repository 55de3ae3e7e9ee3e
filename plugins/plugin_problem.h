// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "plugins/plugin.h"

#include <QString>

namespace plugins {

// Why one of the program's plug-ins cannot be used: what went wrong and the
// file it was looked for in. The words are the caller's.
struct PluginProblem {
    enum class Kind {
        Missing,       // no file at `file`
        Unloadable,    // the file is not a plug-in or could not be loaded (a library it needs missing): detail
        Foreign,       // a plug-in, but not this one: detail, the interface it offers
        OtherVersion,  // this plug-in of another version of the program: detail, its version
    };

    Plugin plugin = Plugin::Postgresql;
    Kind kind = Kind::Missing;
    QString file{};
    QString detail{};  // Qt's own words, the interface or the version found
};

}  // namespace plugins

// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace plugins {

// The program's plug-ins: each a part that only some runs use, built apart
// with the libraries only it needs, so that a run that does not use it never
// maps them.
enum class Plugin {
    Postgresql,   // records on a PostgreSQL server: libpq
    PrintDialog,  // the print dialog for an exam's result slip: Qt Print Support
    Summary,      // a class's summary, its window and its PDF: Qt Charts
    Progress,     // a candidate's practice history, its window: Qt Charts
    Sound,        // the countdown's beeps through the desktop's sound server: libcanberra
    Console,      // the invigilator's console: its window over a sitting's server
};

}  // namespace plugins

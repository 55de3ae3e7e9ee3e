// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/termination_signals.h"
#include "window/destroyed_window_filter.h"

#include <QApplication>
#include <QTranslator>

#include <optional>
#include <vector>

class QWidget;

// The application a window is shown in, made as a window's start needs it.
// Qt takes its own options from what comes before "--": what follows is the
// passage, whatever it looks like. The input method is chosen before the
// application exists, as Qt reads QT_IM_MODULE when it is made; the display
// is watched while it connects: without one the program ends with status 2,
// before any file is made or touched. Then the design's face is everyone's,
// Qt's own words are in the program's language (qt_translation.h), and the
// termination signals and the windows other X clients destroy are taken in.
// One at a time.
class WindowedApplication {
public:
    // `argc` and `argv` are main()'s.
    WindowedApplication(int argc, char* argv[]);
    WindowedApplication(const WindowedApplication&) = delete;
    WindowedApplication& operator=(const WindowedApplication&) = delete;

    // SIGTERM, SIGHUP and SIGINT, for the windows to close on.
    TerminationSignals& terminations() { return *terminations_; }
    // `status`, once the event loop has ended with it; ended by a signal, the
    // program says so instead as the signal would have, once everything is
    // recorded, and this does not return.
    int finish(int status);
    // Shows `window` maximized, closed by those signals as its user closes
    // it, and runs the event loop; finish()'s status of the loop's.
    int showUntilClosed(QWidget& window);

private:
    std::vector<char*> arguments_;  // Qt's: argv up to "--"
    int argumentCount_ = 0;         // QApplication keeps a reference to it
    std::optional<QApplication> application_;
    QTranslator qtWords_;
    std::optional<TerminationSignals> terminations_;
    DestroyedWindowFilter destroyedWindows_;
};

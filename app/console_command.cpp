// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/console_command.h"

#include "app/console_maker.h"
#include "app/program_lines.h"
#include "app/windowed_application.h"
#include "plugins/program_plugin.h"
#include "words/plugin_words.h"

#include <QApplication>
#include <QWidget>

// Loads the console plug-in before the application is made, so a plug-in that fails is reported
// without connecting to a display. The window comes after, since it needs a QApplication, and
// being declared later it is destroyed before the application.
int invigilate(int argc, char* argv[], const CommandLine& line)
{
    plugins::PluginProblem problem;
    auto* maker = plugins::ProgramPlugin(plugins::Plugin::Console).instance<ConsoleMaker>(problem);
    if (maker == nullptr) {
        printLine(stderr, PluginWords::problem(problem));
        return 2;
    }
    WindowedApplication application(argc, argv);
    QString error;
    const std::unique_ptr<QWidget> window = maker->window(line.resultsPath, line.centre, error);
    if (!window) {
        printLine(stderr, error);
        return application.finish(2);
    }
    return application.showUntilClosed(*window);
}

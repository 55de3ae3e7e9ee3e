// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/progress_command.h"

#include "app/program_lines.h"
#include "app/progress_maker.h"
#include "app/termination_signals.h"
#include "app/windowed_application.h"
#include "plugins/program_plugin.h"
#include "records/results_source.h"
#include "records/server_uri.h"
#include "words/plugin_words.h"
#include "words/record_words.h"

#include <QApplication>
#include <QFileInfo>
#include <QWidget>

// Loads the plug-in before touching the history, then passes the runs and a note on unreadable
// rows to the plug-in's window. showProgress wraps this in an application and turns a null window
// into a printed reason and status 2.
std::unique_ptr<QWidget> progressWindow(const QString& source, QString& error)
{
    plugins::PluginProblem pluginProblem;
    auto* maker = plugins::ProgramPlugin(plugins::Plugin::Progress).instance<ProgressMaker>(pluginProblem);
    if (maker == nullptr) {
        error = PluginWords::problem(pluginProblem);
        return nullptr;
    }
    records::ResultsRead read;
    // No run kept yet: the window says so.
    if (records::isServerUri(source) || QFileInfo::exists(source)) {
        records::RecordProblem problem;
        std::optional<records::ResultsRead> given = records::readResults(source, problem);
        if (!given) {
            error = RecordWords::problem(problem);
            return nullptr;
        }
        read = std::move(*given);
    }
    QStringList notes;
    // Unreadable rows do not fail the read: with 3 of them the window still opens on the rest, and
    // one note gives the count.
    if (read.unreadableRows > 0)
        notes.append(RecordWords::unreadableRows(source, read.unreadableRows, read.firstFault));
    return maker->window(std::move(read.records), source, notes);
}

int showProgress(int argc, char* argv[], const CommandLine& line)
{
    // Made before the window, which needs it to exist, and declared first so that the window is
    // destroyed before it.
    WindowedApplication application(argc, argv);
    QString error;
    const std::unique_ptr<QWidget> window = progressWindow(line.resultsPath, error);
    if (!window) {
        printLine(stderr, error);
        return application.finish(2);
    }
    return application.showUntilClosed(*window);
}

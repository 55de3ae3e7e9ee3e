// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/command_line.h"
#include "app/configuration.h"
#include "app/exam_session.h"
#include "app/headless_commands.h"
#include "app/help_text.h"
#include "app/program_lines.h"
#include "app/program_version.h"
#include "app/start_refusal.h"
#include "app/summary_command.h"

int main(int argc, char* argv[])
{
    // The command line is read before any application object exists: --help,
    // --version and a refusal answer without a display (a QApplication cannot
    // be made without one), --check, --slip and --summary --pdf make an
    // application of their own that needs none, and the start with no
    // arguments pays only for this parse, no second application made and
    // destroyed. So are the configuration files, which the command line
    // overrides.
    const Configuration configuration = readConfiguration(systemConfigurationFile(), userConfigurationFile());
    const CommandLine line = parseArguments(argc, argv, configuration);
    if (line.action != CommandLine::Action::Help && line.action != CommandLine::Action::Version) {
        for (const QString& warning : configuration.warnings)
            printLine(stderr, warning);
    }
    switch (line.action) {
    case CommandLine::Action::Help:
        printText(stdout, helpText());
        return 0;
    case CommandLine::Action::Version:
        printText(stdout, versionText());
        return 0;
    case CommandLine::Action::Refuse:
        printLine(stderr, line.error);
        printText(stderr, helpHint());
        if (line.unconfiguredSummary)
            StartRefusal::showUnconfiguredResults(argc, argv, line.error);
        return 2;
    case CommandLine::Action::Check:
        return checkPassage(argv[0], line.passagePath);
    case CommandLine::Action::CheckResults:
        return checkResults(line.resultsPath);
    case CommandLine::Action::Slip:
        return writeSlip(argv[0], line);
    case CommandLine::Action::Summary:
        return summarize(argc, argv, line);
    case CommandLine::Action::SittingNew:
        return newSitting(argv[0], line);
    case CommandLine::Action::SittingStart:
        return startSitting(line);
    case CommandLine::Action::SittingReport:
        return reportSitting(argv[0], line);
    case CommandLine::Action::Run:
        return holdExams(argc, argv, line);
    }
}

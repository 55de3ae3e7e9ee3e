// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/summary_command.h"

#include "app/offscreen_application.h"
#include "app/program_lines.h"
#include "app/summary_sources.h"
#include "app/termination_signals.h"
#include "app/summary_maker.h"
#include "app/windowed_application.h"
#include "fonts/fonts.h"
#include "plugins/program_plugin.h"
#include "words/plugin_words.h"

#include <QApplication>
#include <QWidget>

#include <memory>

namespace {

// The summary plug-in, whose window and PDF are --summary's; none, the
// reason printed, when it cannot be used.
SummaryMaker* loadSummaryMaker()
{
    plugins::PluginProblem problem;
    auto* maker = plugins::ProgramPlugin(plugins::Plugin::Summary).instance<SummaryMaker>(problem);
    if (maker == nullptr)
        printLine(stderr, PluginWords::problem(problem));
    return maker;
}

// The summary of every record, as a PDF: the histogram is a widget's.
int writeSummaryPdf(char* program, SummaryMaker& maker, const CommandLine& line, QList<records::ExamRecord> records)
{
    return runOffscreen<QApplication>(program, [&maker, &line, &records] {
        QApplication::setFont(designFont(QApplication::font().pointSizeF()));
        QString error;
        if (!maker.writePdf(std::move(records), line.sources, line.centre, line.pdfPath, error)) {
            printLine(stderr, error);
            return 2;
        }
        return 0;
    });
}

}  // namespace

int summarize(int argc, char* argv[], const CommandLine& line)
{
    SummaryMaker* maker = loadSummaryMaker();
    if (maker == nullptr)
        return 2;
    SummarySources summary(line.sources);
    if (!summary.readable()) {
        printLine(stderr, summary.refusal());
        return 2;
    }
    for (const QString& note : summary.notes())
        printLine(stderr, note);
    if (!line.pdfPath.isEmpty())
        return writeSummaryPdf(argv[0], *maker, line, summary.takeRecords());
    WindowedApplication application(argc, argv);
    // A table and charts side by side want the whole screen.
    const std::unique_ptr<QWidget> window =
        maker->window(summary.takeRecords(), line.sources, summary.counts(), summary.notes(), line.centre);
    return application.showUntilClosed(*window);
}

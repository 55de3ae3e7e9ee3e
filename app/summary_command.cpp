// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/summary_command.h"

#include "app/offscreen_application.h"
#include "app/program_lines.h"
#include "app/summary_sources.h"
#include "app/termination_signals.h"
#include "app/windowed_application.h"
#include "fonts/fonts.h"
#include "summary/summary_document.h"
#include "summary/summary_filter.h"
#include "summary/summary_model.h"
#include "summary/summary_window.h"

#include <QApplication>

namespace {

// The summary of every record, as a PDF: the histogram is a widget's.
int writeSummaryPdf(char* program, const CommandLine& line, QList<records::ExamRecord> records)
{
    return runOffscreen<QApplication>(program, [&line, &records] {
        QApplication::setFont(designFont(QApplication::font().pointSizeF()));
        SummaryModel model(std::move(records));
        const SummaryFilter everything(model);
        QString error;
        if (!SummaryDocument::writePdf(model.records(), line.sources, everything.description(), line.pdfPath, error)) {
            printLine(stderr, error);
            return 2;
        }
        return 0;
    });
}

// The summary in a window.
int showSummary(SummarySources& summary, const CommandLine& line, TerminationSignals& terminations)
{
    // A table and charts side by side want the whole screen.
    SummaryWindow window(summary.takeRecords(), line.sources, summary.notes());
    QObject::connect(&terminations, &TerminationSignals::received, &window, &QWidget::close);
    window.showMaximized();
    return QApplication::exec();
}

}  // namespace

int summarize(int argc, char* argv[], const CommandLine& line)
{
    SummarySources summary(line.sources);
    if (!summary.readable()) {
        printLine(stderr, summary.refusal());
        return 2;
    }
    for (const QString& note : summary.notes())
        printLine(stderr, note);
    if (!line.pdfPath.isEmpty())
        return writeSummaryPdf(argv[0], line, summary.takeRecords());
    WindowedApplication application(argc, argv);
    return application.finish(showSummary(summary, line, application.terminations()));
}

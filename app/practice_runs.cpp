// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/practice_runs.h"

#include "app/program_lines.h"
#include "app/progress_command.h"
#include "exam/deal.h"
#include "exam/exam.h"
#include "practice/weakest_stretches.h"
#include "records/results_source.h"
#include "records/server_uri.h"
#include "window/exam_window.h"
#include "words/record_words.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QWidget>

PracticeRuns::PracticeRuns(exam::Exam& exam, ExamWindow& window, QString history)
    : exam_(exam), window_(window), history_(std::move(history))
{
    exam_.setDraw(exam::Exam::PassageDraw([this](QStringView passage) {
        const double uniform = exam::timeOfDayDraw();
        if (!weakestNext_)
            return uniform;
        weakestNext_ = false;
        return practice::weakestStretchDraw(passage, missed_, uniform);
    }));
    connect(&window_, &ExamWindow::weakestPracticeAsked, this, &PracticeRuns::startWeakest);
    connect(&window_, &ExamWindow::progressAsked, this, &PracticeRuns::openProgress);
}

PracticeRuns::~PracticeRuns() = default;

void PracticeRuns::startWeakest()
{
    // Read afresh: the history grows by every run, this program's and others'.
    missed_.clear();
    if (records::isServerUri(history_) || QFileInfo::exists(history_)) {
        records::RecordProblem problem;
        if (const std::optional<records::ResultsRead> read = records::readResults(history_, problem)) {
            QList<const records::ExamRecord*> runs;
            for (const records::ExamRecord& run : read->records)
                runs.append(&run);
            missed_ = practice::mostMissed(runs);
        } else {
            // The run is dealt as any other, and why is said where it is logged.
            printLine(stderr, RecordWords::problem(problem));
        }
    }
    weakestNext_ = true;
    exam_.start();
}

void PracticeRuns::openProgress()
{
    QString error;
    // A new one each time: the history has grown since the last.
    progress_ = progressWindow(history_, error);
    if (!progress_) {
        QMessageBox::warning(&window_, window_.windowTitle(), error);
        return;
    }
    progress_->showMaximized();
}

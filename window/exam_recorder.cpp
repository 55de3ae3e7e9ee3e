// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/exam_recorder.h"

#include "exam/exam.h"
#include "exam/results_file.h"
#include "exam/scoring.h"

#include <QDateTime>
#include <QMessageBox>
#include <QWidget>

ExamRecorder::ExamRecorder(exam::Exam& exam, exam::ResultsFile& file, QString candidate, QWidget* window)
    : exam_(exam), file_(file), candidate_(std::move(candidate)), window_(window)
{
    // A started zero-interval timer, not a queued call or singleShot(0):
    // the scored board's paint is an update request posted at low priority,
    // which the next turn of the event loop handles after every posted call
    // but before any timer.
    turn_.setSingleShot(true);
    turn_.setInterval(0);
    connect(&turn_, &QTimer::timeout, this, &ExamRecorder::writePending);
    connect(&exam_, &exam::Exam::finished, this, &ExamRecorder::take);

    writing_ = new QObject;
    writing_->moveToThread(&writer_);
    connect(&writer_, &QThread::finished, writing_, &QObject::deleteLater);
    writer_.setObjectName(QStringLiteral("exam records"));
    writer_.start();
}

ExamRecorder::~ExamRecorder()
{
    writePending();
    // Runs once every append handed over before it is done.
    QMetaObject::invokeMethod(writing_, [] {}, Qt::BlockingQueuedConnection);
    writer_.quit();
    writer_.wait();
}

void ExamRecorder::take(const exam::Score& score)
{
    // Taken now, written later: by then a click may have dealt the next exam.
    exam::ExamRecord record;
    record.ended = QDateTime::currentDateTime();
    record.candidate = candidate_;
    record.passagePath = exam_.passagePath();
    record.offset = exam_.offset();
    record.expected = exam_.expected();
    record.answers.reserve(exam::cellCount);
    for (const exam::ScoredCell& cell : score.cells)
        record.answers.append(cell.text);
    record.hits = score.hits;
    record.speed = score.speed;
    record.passed = score.passed;
    pending_.append(std::move(record));
    turn_.start();
}

void ExamRecorder::writePending()
{
    while (!pending_.isEmpty()) {
        QMetaObject::invokeMethod(writing_, [this, record = pending_.takeFirst()] {
            const bool ok = file_.append(record);
            const QString error = ok ? QString() : file_.errorString();
            // Dropped when the recorder has gone meanwhile.
            QMetaObject::invokeMethod(this, [this, ok, error] { report(ok, error); }, Qt::QueuedConnection);
        });
    }
}

void ExamRecorder::report(bool ok, const QString& error)
{
    if (!ok) {
        auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Kestrand"),
                                    QStringLiteral("這次考試的成績沒有記錄下來：沒有寫進成績檔 %1。").arg(file_.path()),
                                    QMessageBox::Ok, window_);
        box->setInformativeText(error);
        box->setAttribute(Qt::WA_DeleteOnClose);
        // Over the window without an event loop of its own: the board and
        // the result stay shown behind it.
        box->setWindowModality(Qt::WindowModal);
        box->show();
    }
    emit recordWritten(ok);
}

// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/record_failure_box.h"

#include "records/exam_recorder.h"
#include "records/record_failure.h"
#include "words/record_words.h"
#include "words/result_words.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

QString informativeText(const records::RecordFailure& failure, const records::RecordProblem& problem)
{
    return RecordWords::problem(problem) + QStringLiteral("\n\n") + RecordWords::recordKept(failure)
           + QStringLiteral("\n\n") + ResultWords::examResult(failure.record);
}

}  // namespace

QMessageBox* openRecordFailureBox(QWidget* window, records::ExamRecorder& recorder,
                                  const records::RecordFailure& failure)
{
    auto* box = new QMessageBox(QMessageBox::Warning, QCoreApplication::translate("RecordFailureBox", "Kestrand"),
                                RecordWords::recordNotWritten(failure.where), QMessageBox::Ok, window);
    box->setInformativeText(informativeText(failure, failure.problem));
    if (!failure.keptIn.isEmpty()) {
        // Cut from the box's own handling, which would close it at any click:
        // the box stays until the record has gone.
        QPushButton* retry = box->addButton(RecordWords::tr("立刻再試"), QMessageBox::ActionRole);
        retry->setObjectName(QStringLiteral("retry"));
        box->setEscapeButton(QMessageBox::Ok);
        retry->disconnect();
        QObject::connect(retry, &QAbstractButton::clicked, &recorder, &records::ExamRecorder::deliverKept);
        const QString examId = failure.record.examId.toString(QUuid::WithoutBraces);
        QObject::connect(&recorder, &records::ExamRecorder::keptDelivered, box, [box, examId](const QString& id) {
            if (id == examId)
                box->accept();
        });
        QObject::connect(&recorder, &records::ExamRecorder::keptWaiting, box,
                         [box, failure](const QString&, const records::RecordProblem& problem) {
                             box->setInformativeText(informativeText(failure, problem));
                         });
    }
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Over the window without an event loop of its own: the board and the
    // result stay shown behind it.
    box->setWindowModality(Qt::WindowModal);
    box->show();
    return box;
}

QMessageBox* openResultsFileChangedBox(QWidget* window, const records::RecordProblem& change)
{
    auto* box = new QMessageBox(QMessageBox::Warning, QCoreApplication::translate("RecordFailureBox", "Kestrand"),
                                RecordWords::problem(change), QMessageBox::Ok, window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->show();
    return box;
}

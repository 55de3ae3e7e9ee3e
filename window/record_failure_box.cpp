// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/record_failure_box.h"

#include "records/exam_recorder.h"
#include "records/record_failure.h"
#include "records/waiting_records.h"
#include "words/record_words.h"
#include "words/result_words.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

#include <memory>

namespace {

QString informativeText(const records::RecordFailure& failure, const records::RecordProblem& problem)
{
    return RecordWords::problem(problem) + QStringLiteral("\n\n") + RecordWords::recordKept(failure)
           + QStringLiteral("\n\n") + ResultWords::examResult(failure.record);
}

// Shown over its window, without an event loop of its own: the board and
// the result stay shown behind it. Not modal: Qt drops a close request to a
// window a modal box blocks, and closing the window ends the program
// whatever is open over it; the box goes with it.
QMessageBox* shownOver(QMessageBox* box)
{
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
    return box;
}

}  // namespace

QMessageBox* openRecordFailureBox(QWidget* window, records::ExamRecorder& recorder,
                                  const records::RecordFailure& failure)
{
    auto* box = new QMessageBox(QMessageBox::Warning, QCoreApplication::translate("RecordFailureBox", "Kestrand"),
                                failure.problem.isFinal() ? RecordWords::recordRefused(failure.where)
                                                          : RecordWords::recordNotWritten(failure.where),
                                QMessageBox::Ok, window);
    box->setInformativeText(informativeText(failure, failure.problem));
    // One refused for good is not tried again.
    if (!failure.keptIn.isEmpty() && !failure.setAside) {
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
                         [box, failure](const records::WaitingRecords& waiting) {
                             box->setInformativeText(informativeText(failure, waiting.problem));
                         });
    }
    return shownOver(box);
}

QMessageBox* openRecordsWaitingBox(QWidget* window, records::ExamRecorder* recorder,
                                   const records::WaitingRecords& waiting)
{
    auto* box = new QMessageBox(QMessageBox::Warning, QCoreApplication::translate("RecordFailureBox", "Kestrand"),
                                RecordWords::recordsWaiting(waiting), QMessageBox::Ok, window);
    box->setObjectName(QStringLiteral("recordsWaiting"));
    if (recorder == nullptr)
        return shownOver(box);
    QPushButton* retry = box->addButton(RecordWords::tr("立刻再試"), QMessageBox::ActionRole);
    retry->setObjectName(QStringLiteral("retry"));
    box->setEscapeButton(QMessageBox::Ok);
    retry->disconnect();
    QObject::connect(retry, &QAbstractButton::clicked, recorder, &records::ExamRecorder::deliverKept);
    // What still waits, as the deliveries since tell it.
    auto left = std::make_shared<records::WaitingRecords>(waiting);
    QObject::connect(recorder, &records::ExamRecorder::keptWaiting, box,
                     [box, left](const records::WaitingRecords& now) {
                         *left = now;
                         box->setText(RecordWords::recordsWaiting(now));
                     });
    // One delivered, or refused for good and set aside, waits no more.
    const auto gone = [box, left] {
        if (--left->count <= 0)
            box->accept();
        else
            box->setText(RecordWords::recordsWaiting(*left));
    };
    QObject::connect(recorder, &records::ExamRecorder::keptDelivered, box, gone);
    QObject::connect(recorder, &records::ExamRecorder::keptRefused, box, gone);
    return shownOver(box);
}

QMessageBox* openResultsFileChangedBox(QWidget* window, const records::RecordProblem& change)
{
    auto* box = new QMessageBox(QMessageBox::Warning, QCoreApplication::translate("RecordFailureBox", "Kestrand"),
                                RecordWords::problem(change), QMessageBox::Ok, window);
    return shownOver(box);
}

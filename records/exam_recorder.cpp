// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/exam_recorder.h"

#include "exam/exam.h"
#include "exam/scoring.h"
#include "records/record_sink.h"
#include "records/record_spool.h"

namespace records {

namespace {

using namespace std::chrono_literals;

// Often enough that a share back after a blip gets its rows within the next
// exam, seldom enough to cost a shared folder nothing.
constexpr auto retryInterval = 30s;

}  // namespace

ExamRecorder::ExamRecorder(exam::Exam& exam, RecordSink& sink, RecordSpool& spool, Sitting sitting, Describer describe)
    : exam_(exam), sink_(sink), spool_(spool), sitting_(std::move(sitting)), describe_(std::move(describe))
{
    // A started zero-interval timer, not a queued call or singleShot(0):
    // the scored board's paint is an update request posted at low priority,
    // which the next turn of the event loop handles after every posted call
    // but before any timer.
    turn_.setSingleShot(true);
    turn_.setInterval(0);
    connect(&turn_, &QTimer::timeout, this, &ExamRecorder::writePending);
    retry_.setInterval(retryInterval);
    connect(&retry_, &QTimer::timeout, this, &ExamRecorder::deliverKept);
    connect(&exam_, &exam::Exam::finished, this,
            [this](const exam::Score& score) { take(score, ExamRecord::Status::Completed); });
    // Stopped mid-exam, as the window closes: with nothing to paint, handed
    // to the writer at once, and written before the recorder goes.
    connect(&exam_, &exam::Exam::abandoned, this, [this](const exam::Score& score) {
        take(score, ExamRecord::Status::Abandoned);
        writePending();
    });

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
    QMetaObject::invokeMethod(
        writing_, [] {}, Qt::BlockingQueuedConnection);
    writer_.quit();
    writer_.wait();
}

void ExamRecorder::take(const exam::Score& score, ExamRecord::Status status)
{
    // Taken at once, written later: by then a click may have dealt the next exam.
    pending_.append(recordOf(exam_, score, status, sitting_, describe_(exam_.integrity())));
    turn_.start();
}

void ExamRecorder::writePending()
{
    while (!pending_.isEmpty()) {
        QMetaObject::invokeMethod(writing_, [this, record = pending_.takeFirst()] {
            std::optional<RecordFailure> failure;
            std::optional<RecordProblem> change;
            if (sink_.append(record)) {
                change = sink_.takeChange();
            } else {
                // Kept at once, before anything else can go wrong.
                const QString keptIn = spool_.keep(sink_.where(), record);
                failure = RecordFailure{
                    sink_.where(),  sink_.problem(), record, keptIn, keptIn.isEmpty() ? spool_.error() : 0,
                    spool_.folder()};
            }
            // Dropped when the recorder has gone meanwhile.
            QMetaObject::invokeMethod(
                this,
                [this, failure, change, where = sink_.where()] {
                    if (change)
                        emit resultsFileChanged(where, *change);
                    report(failure);
                },
                Qt::QueuedConnection);
        });
    }
}

void ExamRecorder::deliverKept()
{
    QMetaObject::invokeMethod(writing_, [this] {
        const QStringList delivered = spool_.deliver(sink_);
        // A record delivered may be the first to find the file removed or replaced.
        const std::optional<RecordProblem> change = delivered.isEmpty() ? std::nullopt : sink_.takeChange();
        const bool waiting = !spool_.keptFor(sink_.where()).isEmpty();
        const std::optional<RecordProblem> problem =
            waiting ? std::optional<RecordProblem>(sink_.problem()) : std::nullopt;
        QMetaObject::invokeMethod(
            this,
            [this, delivered, change, where = sink_.where(), problem] {
                if (change)
                    emit resultsFileChanged(where, *change);
                reportDelivery(delivered, where, problem);
            },
            Qt::QueuedConnection);
    });
}

void ExamRecorder::report(const std::optional<RecordFailure>& failure)
{
    if (failure) {
        if (!failure->keptIn.isEmpty())
            retry_.start();
        emit recordFailed(*failure);
    }
    emit recordWritten(!failure);
}

void ExamRecorder::reportDelivery(const QStringList& delivered, const QString& where,
                                  const std::optional<RecordProblem>& problem)
{
    for (const QString& examId : delivered)
        emit keptDelivered(examId);
    if (problem) {
        retry_.start();
        emit keptWaiting(where, *problem);
    } else {
        retry_.stop();
    }
}

}  // namespace records

// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/exam_recorder.h"

#include "exam/exam.h"
#include "exam/scoring.h"
#include "records/record_sink.h"
#include "records/record_spool.h"

#include <QLockFile>
#include <QSemaphore>

namespace records {

namespace {

using namespace std::chrono_literals;

// Often enough that a share back after a blip gets its rows within the next
// exam, seldom enough to cost a shared folder nothing.
constexpr auto retryInterval = 30s;
// A program killed mid-exam loses at most this much of its typing: a few
// characters, for one small write to the local disk.
constexpr auto refreshInterval = 5s;
// A closed window ends the program within a few seconds, whatever the sink.
constexpr auto closeWait = 3s;

}  // namespace

ExamRecorder::ExamRecorder(exam::Exam& exam, RecordSink& sink, RecordSpool& spool, RecordOrigin origin,
                           RecordNotes notes)
    : exam_(exam), sink_(sink), spool_(spool), sinkSpool_(spool), origin_(std::move(origin)), notes_(std::move(notes)),
      closeWait_(closeWait)
{
    // A started zero-interval timer, not a queued call or singleShot(0):
    // the scored board's paint is an update request posted at low priority,
    // which the next turn of the event loop handles after every posted call
    // but before any timer.
    turn_.setSingleShot(true);
    turn_.setInterval(0);
    connect(&turn_, &QTimer::timeout, this, &ExamRecorder::writePending);
    refresh_.setInterval(refreshInterval);
    connect(&refresh_, &QTimer::timeout, this, &ExamRecorder::keepProgress);
    retry_.setInterval(retryInterval);
    connect(&retry_, &QTimer::timeout, this, &ExamRecorder::deliverKept);
    // The first prompt comes once the stretch is dealt: there is an exam to keep.
    connect(&exam_, &exam::Exam::promptRevealed, this, [this](int cell) {
        if (cell == 0)
            begin();
    });
    connect(&exam_, &exam::Exam::finished, this,
            [this](const exam::Score& score) { queueFinalRecord(score, ExamRecord::Status::Completed); });
    // Stopped mid-exam, as the window closes: with nothing to paint, handed
    // over at once, and written before the recorder goes.
    connect(&exam_, &exam::Exam::abandoned, this, [this](const exam::Score& score) {
        queueFinalRecord(score, ExamRecord::Status::Abandoned);
        writePending();
    });

    spooling_ = new QObject;
    spooling_->moveToThread(&spooler_);
    connect(&spooler_, &QThread::finished, spooling_, &QObject::deleteLater);
    spooler_.setObjectName(QStringLiteral("exam spool"));
    spooler_.start();
    writing_ = new QObject;
    writing_->moveToThread(&writer_);
    connect(&writer_, &QThread::finished, writing_, &QObject::deleteLater);
    writer_.setObjectName(QStringLiteral("exam records"));
    writer_.start();
}

ExamRecorder::~ExamRecorder()
{
    refresh_.stop();
    writePending();
    // The spool's thread writes the local disk only: once it is through,
    // every record queued is kept, or could not be, and is on its way to the sink.
    QMetaObject::invokeMethod(
        spooling_, [] {}, Qt::BlockingQueuedConnection);
    spooler_.quit();
    spooler_.wait();
    // The sink may wait on a server or a lock that does not answer: not for
    // ever once the window has closed.
    QSemaphore done;
    QMetaObject::invokeMethod(writing_, [&done] { done.release(); });
    if (!done.tryAcquire(1, int(closeWait_.count()))) {
        sink_.giveUp();
        done.acquire();
    }
    writer_.quit();
    writer_.wait();
}

void ExamRecorder::begin()
{
    progressFailed_ = false;
    const QUuid id = exam_.id();
    QMetaObject::invokeMethod(spooling_, [this, id] {
        if (std::unique_ptr<QLockFile> hold = spool_.hold(id))
            holds_.insert(id, std::move(hold));
    });
    keepProgress();
    refresh_.start();
}

void ExamRecorder::keepProgress()
{
    if (exam_.state() != exam::Exam::State::Revealing && exam_.state() != exam::Exam::State::Running)
        return;
    const exam::Score sofar = exam::score(exam_.answers(), exam_.expected());
    ExamRecord record = recordOf(exam_, sofar, ExamRecord::Status::Interrupted, origin_,
                                 notes_.interrupted(exam_.integrity(), exam_.elapsed()));
    QMetaObject::invokeMethod(spooling_, [this, record = std::move(record)] {
        // Unheld, a record kept now would be taken by the next delivery while
        // the exam runs on.
        const bool held = holds_.contains(record.examId);
        const bool kept = held && !spool_.keep(sink_.where(), record, sink_.sitting()).isEmpty();
        const int error = spool_.error();
        QMetaObject::invokeMethod(
            this,
            [this, kept, error, folder = spool_.folder()]() {
                if (kept) {
                    emit progressKept();
                } else if (!progressFailed_) {
                    progressFailed_ = true;
                    emit progressNotKept(folder, error);
                }
            },
            Qt::QueuedConnection);
    });
}

void ExamRecorder::queueFinalRecord(const exam::Score& score, ExamRecord::Status status)
{
    refresh_.stop();
    // Made at once, written later: by then a click may have dealt the next exam.
    pending_.append(recordOf(exam_, score, status, origin_, notes_.ended(exam_.integrity())));
    turn_.start();
    emit finalRecordMade(pending_.last());
}

void ExamRecorder::writePending()
{
    while (!pending_.isEmpty()) {
        QMetaObject::invokeMethod(spooling_, [this, record = pending_.takeFirst()] {
            std::shared_ptr<QLockFile> hold = holds_.take(record.examId);
            if (!hold)
                hold = spool_.hold(record.examId);
            // Kept before it is written, in place of the running exam's: a
            // program that dies from here on leaves this record, not that one.
            // Only held: a delivery must not take it before it is written.
            std::optional<QString> keptIn;
            int keepError = 0;
            if (hold) {
                keptIn = spool_.keep(sink_.where(), record, sink_.sitting());
                keepError = keptIn->isEmpty() ? spool_.error() : 0;
            }
            QMetaObject::invokeMethod(writing_, [this, record, keptIn, keepError, hold = std::move(hold)]() mutable {
                write(record, keptIn, keepError, std::move(hold));
            });
        });
    }
}

void ExamRecorder::write(const ExamRecord& record, std::optional<QString> keptIn, int keepError,
                         std::shared_ptr<QLockFile> hold)
{
    std::optional<RecordFailure> failure;
    std::optional<RecordProblem> change;
    if (sink_.append(record)) {
        change = sink_.takeChange();
        sinkSpool_.discard(record.examId);
    } else {
        // Kept now if it could not be before.
        if (!keptIn) {
            keptIn = sinkSpool_.keep(sink_.where(), record, sink_.sitting());
            keepError = keptIn->isEmpty() ? sinkSpool_.error() : 0;
        }
        failure = RecordFailure{sink_.where(), sink_.problem(), record, *keptIn, keepError, sinkSpool_.folder()};
        // Refused for good: set aside, never handed over again.
        if (failure->problem.isFinal() && !keptIn->isEmpty()) {
            const QString setAsideIn = sinkSpool_.setAside(record.examId);
            if (!setAsideIn.isEmpty()) {
                failure->keptIn = setAsideIn;
                failure->setAside = true;
            } else {
                failure->keepError = sinkSpool_.error();
            }
        }
    }
    // From here the record, if kept, is any other kept record: the next
    // delivery may take it.
    hold.reset();
    // Dropped when the recorder has gone meanwhile.
    QMetaObject::invokeMethod(
        this,
        [this, failure, change, where = sink_.where()] {
            if (change)
                emit resultsFileChanged(where, *change);
            report(failure);
        },
        Qt::QueuedConnection);
}

void ExamRecorder::deliverKept()
{
    QMetaObject::invokeMethod(writing_, [this, number = ++deliveries_] {
        const RecordSpool::Delivery delivery = sinkSpool_.deliver(sink_);
        // A record delivered may be the first to find the file removed or replaced.
        const std::optional<RecordProblem> change = delivery.delivered.isEmpty() ? std::nullopt : sink_.takeChange();
        std::optional<WaitingRecords> waiting;
        if (delivery.stopped)
            waiting = WaitingRecords{sink_.where(), delivery.waiting,    delivery.since, sink_.problem(),
                                     number,        sinkSpool_.folder(), sink_.sitting()};
        QMetaObject::invokeMethod(
            this,
            [this, delivered = delivery.delivered, setAside = delivery.setAside, change, where = sink_.where(),
             waiting] {
                if (change)
                    emit resultsFileChanged(where, *change);
                for (const RecordFailure& refused : setAside)
                    emit keptRefused(refused);
                reportDelivery(delivered, waiting);
            },
            Qt::QueuedConnection);
    });
}

void ExamRecorder::report(const std::optional<RecordFailure>& failure)
{
    if (failure) {
        if (!failure->keptIn.isEmpty() && !failure->setAside)
            retry_.start();
        emit recordFailed(*failure);
    }
    emit recordWritten(!failure);
}

void ExamRecorder::reportDelivery(const QStringList& delivered, const std::optional<WaitingRecords>& waiting)
{
    for (const QString& examId : delivered)
        emit keptDelivered(examId);
    if (waiting) {
        retry_.start();
        emit keptWaiting(*waiting);
    } else {
        retry_.stop();
    }
}

}  // namespace records

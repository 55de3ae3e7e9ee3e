// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/exam_record.h"
#include "records/record_problem.h"

#include <QObject>
#include <QString>
#include <QThread>
#include <QTimer>

#include <optional>

namespace exam {
class Exam;
struct Score;
}  // namespace exam

namespace records {

class RecordSink;

// Hands a record of every scored exam to its sink, once the scored board has
// been painted: the time-out shows the board without waiting for the sink.
// The append itself runs on a thread of its own, so the window answers while
// it waits for another program's lock or a slow share. A record that cannot
// be written is reported, where and why; the board and the result stay as
// they are.
class ExamRecorder : public QObject {
    Q_OBJECT
public:
    // `sink` is ready for records (a results file has passed its check())
    // and is used by the recorder's thread alone from here on.
    ExamRecorder(exam::Exam& exam, RecordSink& sink, QString candidate);
    // Writes the records still waiting, or being written, before it goes:
    // the window may close right after the time-out.
    ~ExamRecorder() override;

signals:
    // A record could not be written to `where` (the sink's where()).
    // Emitted just before recordWritten(false).
    void recordFailed(const QString& where, const records::RecordProblem& problem);
    // After each attempt to append a record.
    void recordWritten(bool ok);

private:
    void take(const exam::Score& score);
    void writePending();
    void report(const QString& where, const std::optional<RecordProblem>& problem);

    exam::Exam& exam_;
    RecordSink& sink_;
    QString candidate_;
    QTimer turn_;
    QList<ExamRecord> pending_;  // taken, not yet handed to the writer
    QThread writer_;
    QObject* writing_;  // lives on writer_: what runs there runs in turn
};

}  // namespace records

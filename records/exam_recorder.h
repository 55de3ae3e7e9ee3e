// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/exam_record.h"
#include "records/record_problem.h"

#include <QObject>
#include <QString>
#include <QThread>
#include <QTimer>

#include <functional>
#include <optional>

namespace exam {
class Exam;
struct Integrity;
struct Score;
}  // namespace exam

namespace records {

class RecordSink;

// Hands a record of every started exam to its sink: of each scored one once
// the scored board has been painted (the time-out shows the board without
// waiting for the sink), and of one abandoned when the window closed, scored
// as it stood, so that no exam goes unrecorded.
// The append itself runs on a thread of its own, so the window answers while
// it waits for another program's lock or a slow share. A record that cannot
// be written is reported, where and why; the board and the result stay as
// they are.
class ExamRecorder : public QObject {
    Q_OBJECT
public:
    // What every record of this run says of who sat the exams, where and
    // under which program.
    struct Sitting {
        QString candidate;  // may be empty
        QString seat;
        QString version;
    };
    // The notes of a record, in words: the window's, which the records do not
    // know.
    using Describer = std::function<QString(const exam::Integrity&)>;

    // `sink` is ready for records (a results file has passed its check())
    // and is used by the recorder's thread alone from here on.
    ExamRecorder(exam::Exam& exam, RecordSink& sink, Sitting sitting, Describer describe);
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
    void take(const exam::Score& score, ExamRecord::Status status);
    void writePending();
    void report(const QString& where, const std::optional<RecordProblem>& problem);

    exam::Exam& exam_;
    RecordSink& sink_;
    Sitting sitting_;
    Describer describe_;
    QTimer turn_;
    QList<ExamRecord> pending_;  // taken, not yet handed to the writer
    QThread writer_;
    QObject* writing_;  // lives on writer_: what runs there runs in turn
};

}  // namespace records

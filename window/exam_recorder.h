// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "exam/exam_record.h"

#include <QObject>
#include <QString>
#include <QThread>
#include <QTimer>

class QWidget;

namespace exam {
class Exam;
class ResultsFile;
struct Score;
} // namespace exam

// Appends a record of every scored exam to the results file, once the scored
// board has been painted: the time-out shows the board without waiting for
// the file. The append itself runs on a thread of its own, so the window
// answers while it waits for another program's lock or a slow share. When a
// record cannot be written, a box over the window says so, where and why;
// the board and the result stay as they are.
class ExamRecorder : public QObject {
    Q_OBJECT
public:
    // `file` has passed its check() and is used by the recorder's thread
    // alone from now on; `window` shows the exam and carries the box.
    ExamRecorder(exam::Exam& exam, exam::ResultsFile& file, QString candidate, QWidget* window);
    // Writes the records still waiting, or being written, before it goes:
    // the window may close right after the time-out.
    ~ExamRecorder() override;

signals:
    // After each attempt to append a record.
    void recordWritten(bool ok);

private:
    void take(const exam::Score& score);
    void writePending();
    void report(bool ok, const QString& error);

    exam::Exam& exam_;
    exam::ResultsFile& file_;
    QString candidate_;
    QWidget* window_;
    QTimer turn_;
    QList<exam::ExamRecord> pending_;  // taken, not yet handed to the writer
    QThread writer_;
    QObject* writing_;                 // lives on writer_: what runs there runs in turn
};

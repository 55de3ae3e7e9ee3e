// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "results_fixture.h"

#include "exam/board.h"
#include "exam/scoring.h"
#include "records/exam_record.h"

#include <QList>
#include <QUuid>

#include <chrono>

// A record scored by the exam's own rules: its first 2 x `speed` cells right,
// the rest blank, so that the speed, the verdict and the pass mark are the
// exam's, not the test's.
inline records::ExamRecord scoredRecord(const QString& candidate, const QString& seat, int speed,
                                        records::ExamRecord::Status status, const QDateTime& started)
{
    records::ExamRecord record = plainRecord();
    exam::Answers answers;
    for (int k = 0; k < 2 * speed && k < exam::cellCount; ++k)
        answers[k] = record.expected[k];
    const exam::Score score = exam::score(answers, record.expected);
    record.answers.clear();
    for (const exam::ScoredCell& cell : score.cells)
        record.answers.append(cell.text);
    record.candidate = candidate;
    record.seat = seat;
    record.hits = score.hits;
    record.speed = score.speed;
    record.passed = score.passed;
    record.status = status;
    record.started = started;
    record.ended = started.addSecs(status == records::ExamRecord::Status::Completed ? exam::examSeconds : 30);
    record.elapsed = std::chrono::seconds(record.started.secsTo(record.ended));
    record.examId = QUuid::createUuid();
    return record;
}

// A class of 3 candidates x 4 exams, one exam a day each, two of them
// abandoned, the speeds on the bands' edges (14/15, 29/30, 49/50) and the
// pass mark's (9/10):
//   陳大文 (A01): 14 15 29, 30 abandoned
//   林美玲 (A02): 30 49 50 9
//   張志強 (A03): 10, 60 abandoned, 75 20
// Completed: 10; passed: 9; median 24.5; bands 1, 2, 3, 2, 2.
inline QList<records::ExamRecord> classRecords()
{
    using Status = records::ExamRecord::Status;
    struct Exam {
        const char16_t* candidate;
        const char16_t* seat;
        int speed;
        Status status;
    };
    const Exam exams[] = {
        {u"陳大文", u"A01", 14, Status::Completed}, {u"陳大文", u"A01", 15, Status::Completed},
        {u"陳大文", u"A01", 29, Status::Completed}, {u"陳大文", u"A01", 30, Status::Abandoned},
        {u"林美玲", u"A02", 30, Status::Completed}, {u"林美玲", u"A02", 49, Status::Completed},
        {u"林美玲", u"A02", 50, Status::Completed}, {u"林美玲", u"A02", 9, Status::Completed},
        {u"張志強", u"A03", 10, Status::Completed}, {u"張志強", u"A03", 60, Status::Abandoned},
        {u"張志強", u"A03", 75, Status::Completed}, {u"張志強", u"A03", 20, Status::Completed},
    };
    const QDateTime first = QDateTime::fromString(QStringLiteral("2026-12-01T09:00:00+08:00"), Qt::ISODate);
    QList<records::ExamRecord> records;
    for (int k = 0; k < int(std::size(exams)); ++k) {
        const Exam& exam = exams[k];
        records.append(scoredRecord(QString::fromUtf16(exam.candidate), QString::fromUtf16(exam.seat), exam.speed,
                                    exam.status, first.addDays(k % 4).addSecs(600 * (k / 4))));
    }
    return records;
}

// The records as pointers, as the summary takes them.
inline QList<const records::ExamRecord*> pointersTo(const QList<records::ExamRecord>& records)
{
    QList<const records::ExamRecord*> pointers;
    for (const records::ExamRecord& record : records)
        pointers.append(&record);
    return pointers;
}

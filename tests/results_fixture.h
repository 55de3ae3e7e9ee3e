// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "exam/board.h"
#include "records/exam_record.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// What a results file the program makes opens with.
inline QByteArray resultsFileStart() { return QByteArray("\xEF\xBB\xBF") + records::csvHeader(); }

// The whole content of a file, or a null array when it cannot be read.
inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A record whose every field is plain.
inline records::ExamRecord plainRecord()
{
    records::ExamRecord record;
    record.ended = QDateTime::fromString(QStringLiteral("2026-12-22T14:05:09+08:00"), Qt::ISODate);
    record.candidate = QStringLiteral("王小明");
    record.passagePath = QStringLiteral("/home/teacher/題目.txt");
    record.offset = 42;
    record.expected = QString(exam::cellCount, u'字');
    for (int k = 0; k < exam::cellCount; ++k)
        record.answers.append(k % 3 == 0 ? QStringLiteral("X") : QStringLiteral("字"));
    record.hits = 100;
    record.speed = 50;
    record.passed = true;
    return record;
}

// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "exam/board.h"
#include "records/exam_record.h"
#include "records/record_column.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QFile>
#include <QString>
#include <QUuid>

#include <chrono>

// What a results file the program makes opens with.
inline QByteArray resultsFileStart() { return QByteArray("\xEF\xBB\xBF") + records::csvHeader(); }

// The whole content of a file, or a null array when it cannot be read.
inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A record whose every field is plain: every third cell blank, the others
// right.
inline records::ExamRecord plainRecord()
{
    records::ExamRecord record;
    record.ended = QDateTime::fromString(QStringLiteral("2026-12-22T14:05:09+08:00"), Qt::ISODate);
    record.candidate = QStringLiteral("王小明");
    record.passagePath = QStringLiteral("/home/teacher/題目.txt");
    record.offset = 42;
    record.expected = QString(exam::cellCount, u'字');
    for (int k = 0; k < exam::cellCount; ++k)
        record.answers.append(k % 3 == 0 ? QString() : QStringLiteral("字"));
    record.hits = 100;
    record.speed = 50;
    record.passed = true;
    record.started = QDateTime::fromString(QStringLiteral("2026-12-22T14:03:08+08:00"), Qt::ISODate);
    record.elapsed = std::chrono::milliseconds(120'004);
    record.seat = QStringLiteral("pc-07");
    record.version = QStringLiteral("1.2.3");
    record.examId = QUuid(QStringLiteral("{3f2504e0-4f89-41d3-9a0c-0305e82c3301}"));
    return record;
}

// plainRecord() with "X" prompts at cells 0, 1 and 2: an "X" typed under the
// first (right), a blank under the second and an "x" under the third
// (wrong), and an "X" typed under the "字" of cell 3 (wrong).
inline records::ExamRecord xPromptRecord()
{
    records::ExamRecord record = plainRecord();
    for (const int k : {0, 1, 2})
        record.expected[k] = u'X';
    record.answers[0] = QStringLiteral("X");
    record.answers[1] = QString();
    record.answers[2] = QStringLiteral("x");
    record.answers[3] = QStringLiteral("X");
    record.hits = 99;
    record.speed = 49;
    return record;
}

// Whether cell `cell` of xPromptRecord() is wrong.
inline bool xPromptRecordWrong(int cell) { return (cell % 3 == 0 && cell != 0) || cell == 1 || cell == 2; }

// The row an earlier version wrote of `record`: its cells as the board
// showed them, a blank as "X" like a typed "X", each escaped.
inline QByteArray earlierRow(const records::ExamRecord& record)
{
    QStringList fields = records::recordFields(record);
    QStringList cells;
    for (const QString& answer : record.answers) {
        QString cell = answer.isEmpty() ? QStringLiteral("X") : answer;
        cell.replace(u'\\', QStringLiteral("\\\\")).replace(u'|', QStringLiteral("\\|"));
        cells.append(cell);
    }
    field(fields, records::RecordColumn::Answers) = cells.join(u'|');
    QByteArray row;
    for (qsizetype k = 0; k < fields.size(); ++k) {
        if (k > 0)
            row += ',';
        records::appendCsvField(row, fields[k]);
    }
    return row + "\r\n";
}

// The fields of one CSV row (RFC 4180, its line end included), as they are
// written: quotes taken off, a doubled quote read as one; nothing else undone.
inline QByteArrayList csvFields(QByteArrayView row)
{
    QByteArrayList fields{QByteArray()};
    bool quoted = false;
    for (qsizetype i = 0; i < row.size(); ++i) {
        const char c = row[i];
        if (quoted && c == '"' && i + 1 < row.size() && row[i + 1] == '"') {
            fields.last() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == ',') {
            fields.append(QByteArray());
        } else if (!quoted && (c == '\r' || c == '\n')) {
            break;
        } else {
            fields.last() += c;
        }
    }
    return fields;
}

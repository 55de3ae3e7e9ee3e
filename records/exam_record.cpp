// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/exam_record.h"

#include "exam/board.h"

namespace records {

namespace {

void appendField(QByteArray& row, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    if (!bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\r') && !bytes.contains('\n')) {
        row += bytes;
        return;
    }
    row += '"';
    for (const char byte : bytes) {
        if (byte == '"')
            row += '"';
        row += byte;
    }
    row += '"';
}

QString answersField(const QStringList& answers)
{
    QString field;
    field.reserve(2 * answers.size());
    for (qsizetype k = 0; k < answers.size(); ++k) {
        if (k > 0)
            field += u'|';
        for (const QChar c : answers[k]) {
            if (c == u'\\' || c == u'|')
                field += u'\\';
            field += c;
        }
    }
    return field;
}

QString endedField(const QDateTime& ended)
{
    // With the offset written out even where it is zero: a teacher sorting
    // the records of machines in several zones compares like with like.
    const int offset = ended.offsetFromUtc();
    QString text = ended.toOffsetFromUtc(offset).toString(Qt::ISODate);
    if (text.endsWith(u'Z')) {
        text.chop(1);
        text += QStringLiteral("+00:00");
    }
    return text;
}

}  // namespace

QByteArray csvHeader()
{
    return QStringLiteral("結束時間,考生,題目檔,起點,應輸入,作答,正確字數,每分鐘字數,評定\r\n").toUtf8();
}

QByteArray csvRow(const ExamRecord& record)
{
    Q_ASSERT(record.answers.size() == exam::cellCount);
    QByteArray row;
    row.reserve(1024);
    appendField(row, endedField(record.ended));
    row += ',';
    appendField(row, record.candidate);
    row += ',';
    appendField(row, record.passagePath);
    row += ',';
    row += QByteArray::number(record.offset);
    row += ',';
    appendField(row, record.expected);
    row += ',';
    appendField(row, answersField(record.answers));
    row += ',';
    row += QByteArray::number(record.hits);
    row += ',';
    row += QByteArray::number(record.speed);
    row += ',';
    appendField(row, record.passed ? QStringLiteral("合格") : QStringLiteral("不合格"));
    row += "\r\n";
    return row;
}

}  // namespace records

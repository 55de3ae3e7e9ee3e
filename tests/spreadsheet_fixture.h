// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/exam_record.h"
#include "records/record_column.h"

#include <QByteArray>
#include <QList>
#include <QString>

// A results file as a spreadsheet saves it back, byte for byte as
// LibreOffice Calc 7.4's CSV writer does from the file imported as UTF-8
// (Text CSV, comma, double quote; checked against its output): no byte-order
// mark, LF line ends, a line end inside a field made LF, the numbers
// (起點, 正確字數, 每分鐘字數, 實際秒數) written as numbers, 120.0 as 120, an
// empty field never quoted; text quoted only where it must be (a comma, a
// double quote or a line end in it) or, with "Quote all text cells", every
// non-empty text field, the header's too. The program's "'" mark stays as
// it is: Calc imports it as part of the text. Rather than the writer's own
// mark and line end, `mark` and `lineEnd` may give another's.
enum class Quoting { AsNeeded, AllText };

struct SavedStyle {
    Quoting quoting = Quoting::AsNeeded;
    QByteArray lineEnd = "\n";
    bool mark = false;
};

inline QByteArray savedField(const QString& text, records::RecordColumn column, const SavedStyle& style)
{
    using enum records::RecordColumn;
    bool number = false;
    const double value = text.toDouble(&number);
    if (number && (column == Offset || column == Hits || column == Speed || column == Seconds))
        return QByteArray::number(value, 'g', 15);
    if (text.isEmpty())
        return QByteArray();
    QByteArray bytes = text.toUtf8().replace("\r\n", "\n");
    if (style.quoting == Quoting::AllText || bytes.contains(',') || bytes.contains('"') || bytes.contains('\n'))
        return '"' + bytes.replace("\"", "\"\"") + '"';
    return bytes;
}

inline QByteArray savedRow(const QStringList& fields, const SavedStyle& style, bool header = false)
{
    QByteArray row;
    for (qsizetype k = 0; k < fields.size(); ++k) {
        if (k > 0)
            row += ',';
        // The header's titles are text wherever they stand.
        row += savedField(fields[k], header ? records::RecordColumn::Candidate : records::RecordColumn(k), style);
    }
    return row + style.lineEnd;
}

// The fields a record's row holds once saved, before any quoting: as the
// program wrote them, the "'" mark included.
inline QStringList writtenFields(const records::ExamRecord& record)
{
    QStringList fields = records::recordFields(record);
    for (QString& text : fields) {
        QByteArray field;
        records::appendCsvField(field, text);
        text =
            QString::fromUtf8(field.startsWith('"') ? field.sliced(1, field.size() - 2).replace("\"\"", "\"") : field);
    }
    return fields;
}

inline QByteArray savedFile(const QList<records::ExamRecord>& list, const SavedStyle& style)
{
    QStringList titles;
    for (int k = 0; k < records::recordColumnCount; ++k)
        titles.append(records::columnTitle(records::RecordColumn(k)));
    QByteArray bytes = style.mark ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    bytes += savedRow(titles, style, true);
    for (const records::ExamRecord& record : list)
        bytes += savedRow(writtenFields(record), style);
    return bytes;
}

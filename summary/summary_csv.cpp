// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "summary/summary_csv.h"

#include "records/exam_record.h"

#include <QAbstractItemModel>
#include <QSaveFile>

namespace {

// Turns a table model into CSV bytes in memory, then saves them in one go. write() collects the
// header and then each row as strings, appendRow() makes one line of each list, and QSaveFile puts
// the finished bytes at the path.
void appendRow(QByteArray& bytes, const QStringList& fields)
{
    for (qsizetype k = 0; k < fields.size(); ++k) {
        if (k > 0)
            bytes += ',';
        records::appendCsvField(bytes, fields[k]);
    }
    bytes += "\r\n";
}

}  // namespace

bool SummaryCsv::write(const QAbstractItemModel& table, const QString& path, QString& error)
{
    const int columns = table.columnCount();
    QByteArray bytes("\xEF\xBB\xBF");
    QStringList fields;
    for (int column = 0; column < columns; ++column)
        fields.append(table.headerData(column, Qt::Horizontal).toString());
    appendRow(bytes, fields);
    for (int row = 0; row < table.rowCount(); ++row) {
        fields.clear();
        for (int column = 0; column < columns; ++column)
            fields.append(table.index(row, column).data().toString());
        appendRow(bytes, fields);
    }
    // A failed write leaves whatever was at the path as it was.
    QSaveFile file(path);
    // The order matters: commit() is reached only after a full-length write, and only commit()
    // replaces the file at the path. On a failure before it, the destructor discards the temporary
    // file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = tr("無法寫入表格檔 %1：%2").arg(path, file.errorString());
        return false;
    }
    return true;
}

// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/record_column.h"

#include <array>

namespace records {

namespace {

struct ColumnNames {
    RecordColumn column;
    const char* title;      // UTF-8
    const char* tableName;  // ASCII
};

// Not words to translate: the header's titles are what every results file
// opens with, and what a reader of one (a spreadsheet, a script) finds the
// columns by.
constexpr std::array<ColumnNames, recordColumnCount> names{{
    {RecordColumn::Ended, "結束時間", "ended"},
    {RecordColumn::Candidate, "考生", "candidate"},
    {RecordColumn::PassagePath, "題目檔", "passage_path"},
    {RecordColumn::Offset, "起點", "passage_offset"},
    {RecordColumn::Expected, "應輸入", "expected"},
    {RecordColumn::Answers, "作答", "answers"},
    {RecordColumn::Hits, "正確字數", "hits"},
    {RecordColumn::Speed, "每分鐘字數", "speed"},
    {RecordColumn::Verdict, "評定", "passed"},
    {RecordColumn::Started, "開始時間", "started"},
    {RecordColumn::Seconds, "實際秒數", "seconds"},
    {RecordColumn::Status, "狀態", "status"},
    {RecordColumn::Seat, "座位", "seat"},
    {RecordColumn::Version, "版本", "version"},
    {RecordColumn::Notes, "備註", "notes"},
    {RecordColumn::ExamId, "考試編號", "exam_id"},
}};

constexpr bool inOrder()
{
    for (int k = 0; k < recordColumnCount; ++k) {
        if (names[k].column != RecordColumn(k) || names[k].title == nullptr || names[k].tableName == nullptr)
            return false;
    }
    return true;
}
static_assert(inOrder(), "one entry for each column, in the columns' order");

}  // namespace

QString columnTitle(RecordColumn column) { return QString::fromUtf8(names[int(column)].title); }

QByteArray tableColumnName(RecordColumn column) { return QByteArray(names[int(column)].tableName); }

}  // namespace records

// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes a results file of ROWS exams, as a room's machines would have
// appended them over a year, for the summary window's benchmark: 40
// candidates at 40 seats, one exam a candidate a day, every speed from 0 to
// 75, one exam in 20 abandoned, one in 10 with a note.
// Usage: summary_rows ROWS FILE

#include "class_fixture.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    if (argc != 3 || std::atoi(argv[1]) < 1) {
        std::fputs("usage: summary_rows ROWS FILE\n", stderr);
        return 2;
    }
    const int rows = std::atoi(argv[1]);
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "summary_rows: %s: %s\n", argv[2], qPrintable(file.errorString()));
        return 1;
    }
    const QDateTime first = QDateTime::fromString(QStringLiteral("2026-01-05T08:30:00+08:00"), Qt::ISODate);
    QByteArray bytes = resultsFileStart();
    for (int k = 0; k < rows; ++k) {
        const int candidate = k % 40;
        const auto status =
            k % 20 == 19 ? records::ExamRecord::Status::Abandoned : records::ExamRecord::Status::Completed;
        records::ExamRecord record = scoredRecord(QStringLiteral("考生%1").arg(candidate + 1, 2, 10, QChar(u'0')),
                                                  QStringLiteral("A%1").arg(candidate + 1, 2, 10, QChar(u'0')),
                                                  (k * 7) % 76, status, first.addDays(k / 40).addSecs(180 * candidate));
        if (k % 10 == 3)
            record.notes = QStringLiteral("拒絕貼上 1 次");
        bytes += records::csvRow(record);
        if (bytes.size() > (1 << 22)) {
            file.write(bytes);
            bytes.clear();
        }
    }
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        std::fprintf(stderr, "summary_rows: %s: %s\n", argv[2], qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}

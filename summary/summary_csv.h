// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCoreApplication>
#include <QString>

class QAbstractItemModel;

// A table as a CSV file: its header, then each row as shown, its fields
// written as the results file writes them (quoted when they must be, after a
// "'" when a spreadsheet would take them for a formula), UTF-8 after a
// byte-order mark, CRLF line ends.
class SummaryCsv {
    Q_DECLARE_TR_FUNCTIONS(SummaryCsv)

public:
    // Writes `table` to `path`, whole or not at all; false, and `error` in
    // words naming the path and why, when it cannot.
    static bool write(const QAbstractItemModel& table, const QString& path, QString& error);
};

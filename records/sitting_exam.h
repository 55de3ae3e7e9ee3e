// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

namespace records {

// An exam of a sitting as the server started it: the stretch it dealt and
// its own start time, which the result it takes for the exam keeps.
struct SittingExam {
    QUuid examId;
    int attempt = 1;       // 1, or more after a re-sit
    qsizetype offset = 0;  // characters of the passage before the stretch
    QString expected;      // the 150 characters dealt
    QDateTime started;     // on the server's clock
    QString candidate;     // the roster's name
    QString candidateNumber;
};

}  // namespace records

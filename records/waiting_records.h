// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/record_problem.h"

#include <QDateTime>
#include <QString>

namespace records {

// Records the spool keeps that a delivery could not hand to their sink: how
// many, since when, and why.
struct WaitingRecords {
    QString where;          // the results file or server they are meant for
    int count = 0;          // not counting those a live program holds
    QDateTime since;        // when the oldest of them was kept
    RecordProblem problem;  // why the first of them was refused
    int delivery = 0;       // which of the recorder's deliveries it was, from 1: the first is its start's
    QString spoolFolder;    // where they are kept
    QString sitting;        // the sitting on that server they are results of; empty for plain records
};

}  // namespace records

// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/record_problem.h"
#include "records/results_reading.h"

#include <QString>

#include <chrono>

namespace records {

// Every row of the table exam_results on the server `uri` names (a login in
// kestrand_reader), or only those of the exams `reading` keeps, which alone
// the server is asked for, by start time, taken by `reading`: the server half of
// readResults(), with `timeout` for the whole read, connect included. False,
// `problem` set, when the table cannot be read.
bool readServerResults(const QString& uri, ResultsReading& reading, RecordProblem& problem,
                       std::chrono::milliseconds timeout);

}  // namespace records

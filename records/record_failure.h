// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/exam_record.h"
#include "records/record_problem.h"

#include <QString>

namespace records {

// A record that could not be appended: where it is meant to go and why not, the
// record itself (so its result can be shown, and written down), and where the
// spool keeps it until it can be.
struct RecordFailure {
    QString where;  // the results file
    RecordProblem problem;
    ExamRecord record;
    // The spool file; empty when the spool could not keep it either. For a
    // record refused for good (problem.isFinal()), the file it was set aside
    // in (RecordSpool::setAside()), or, when it could not be, the spool file.
    QString keptIn;
    int keepError = 0;  // then the errno of the spool's failing call
    QString spoolFolder;
    bool setAside = false;  // refused for good and set aside in keptIn: never tried again
};

}  // namespace records

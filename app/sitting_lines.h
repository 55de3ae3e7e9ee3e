// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/sitting_report_line.h"

#include <QString>

// What the sitting's report says on the command line, a line a candidate;
// its refusals are SittingWords'.

// One candidate of the report, its fields separated by tabs: the number, the
// name, the outcome, then for 完成 the speed, the verdict and the hits, for
// 中止 the speed and the hits, for 中斷 and 作答中 the cells typed at the
// last progress heard (when any), and the attempt when it is not the first.
QString sittingReportLine(const records::SittingReportLine& line);

// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/roster.h"
#include "records/sitting_refusal.h"
#include "records/sitting_report_line.h"

#include <QString>

// What the sitting's commands say, in English and Chinese as the command
// line's refusals are.

// Why the server did not do what was asked, naming it; `role` is the group
// role the login needs for it (kestrand_invigilator, kestrand_writer).
QString sittingRefusalLine(const records::SittingRefusal& refusal, const QString& role);

// Why a line of the roster file `path` is no candidate, naming the line.
QString rosterFaultLine(const QString& path, const records::RosterFault& fault);

// One candidate of the report, its fields separated by tabs: the number, the
// name, the outcome, then for 完成 the speed, the verdict and the hits, for
// 中止 the speed and the hits, for 中斷 and 作答中 the cells typed at the
// last progress heard (when any), and the attempt when it is not the first.
QString sittingReportLine(const records::SittingReportLine& line);

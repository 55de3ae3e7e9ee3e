// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

class QMessageBox;
class QWidget;

namespace records {
struct RecordProblem;
}  // namespace records

// Opens a box over `window` saying that the exam just scored went
// unrecorded, where and why, and returns at once; it goes when it is closed.
QMessageBox* openRecordFailureBox(QWidget* window, const QString& where, const records::RecordProblem& problem);

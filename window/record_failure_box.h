// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QMessageBox;
class QWidget;

namespace records {
class ExamRecorder;
struct RecordFailure;
struct RecordProblem;
struct WaitingRecords;
}  // namespace records

// Opens a box over `window` saying that the exam just scored went
// unrecorded, where and why, where it is kept, and its result, to be written
// down; and returns at once. Unless the record was refused for good and set
// aside, it offers to try again at once, asking `recorder`; it closes once the
// record has been delivered, and says why not when it is still refused. It
// goes when it is closed.
QMessageBox* openRecordFailureBox(QWidget* window, records::ExamRecorder& recorder,
                                  const records::RecordFailure& failure);

// Opens a box over `window` saying that records the spool keeps could not
// be delivered: how many, since when, where to and why; and returns at once.
// With a `recorder` delivering them it offers to try again at once, follows
// the deliveries that come (each one's count and reason), and closes once
// none waits. It goes when it is closed.
QMessageBox* openRecordsWaitingBox(QWidget* window, records::ExamRecorder* recorder,
                                   const records::WaitingRecords& waiting);

// Opens a box over `window` saying that the results file the record went to
// is not the one checked at the start (removed, or replaced), so that the
// rows missing from it are looked for; and returns at once.
QMessageBox* openResultsFileChangedBox(QWidget* window, const records::RecordProblem& change);

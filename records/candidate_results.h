// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/exam_record.h"

#include <QList>
#include <QString>

#include <optional>

namespace records {

// What one candidate's exams come to, on one line: how many they sat, their
// best completed speed, their latest exam, and whether any passed.
struct CandidateResult {
    QString candidate;
    int exams = 0;                       // every exam of theirs, abandoned ones too
    int completed = 0;                   // of those, the completed ones
    std::optional<int> bestSpeed;        // of the completed ones; none when none
    const ExamRecord* latest = nullptr;  // the one that started last
    bool passed = false;                 // a completed exam of theirs passed, by its own verdict
};

// One result per candidate among `records`, in the order each first appears;
// `latest` points into `records`.
QList<CandidateResult> candidateResults(const QList<const ExamRecord*>& records);

}  // namespace records

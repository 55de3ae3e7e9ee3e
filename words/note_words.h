// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCoreApplication>
#include <QString>

#include <chrono>

namespace exam {
struct Integrity;
}  // namespace exam

namespace records {
struct RecordNotes;
}  // namespace records

// A record's notes: what the invigilator should know of how an exam went.
class NoteWords {
    Q_DECLARE_TR_FUNCTIONS(NoteWords)

public:
    // Each thing noted, in a few words with its count or time; empty when
    // there is nothing.
    static QString integrity(const exam::Integrity& integrity);
    // The notes of the record kept while an exam runs, delivered only if
    // its program ends without a word: that it did, and that the answers are
    // those `saved` into the exam; then what integrity() says.
    static QString interrupted(const exam::Integrity& integrity, std::chrono::milliseconds saved);
    // Both, as the recorder takes them.
    static records::RecordNotes recordNotes();
};

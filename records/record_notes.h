// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <chrono>
#include <functional>

namespace exam {
struct Integrity;
}  // namespace exam

namespace records {

// The notes of a record, in words: the window's, which the records do not
// know.
struct RecordNotes {
    // Of an exam that ended, scored or abandoned: what happened around its
    // answers.
    std::function<QString(const exam::Integrity&)> ended;
    // Of the record kept while an exam runs, `saved` into it, which is
    // delivered only if its program never ends the exam: that, and what
    // happened until then.
    std::function<QString(const exam::Integrity&, std::chrono::milliseconds saved)> interrupted;
};

}  // namespace records

// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "exam/file_kind.h"

#include <QString>

namespace exam {

// Why no exam could be dealt from a passage file: what went wrong and the
// few values a report of it names. The window puts it into words.
struct PassageProblem {
    enum class Kind {
        Missing,        // nothing at the path
        Unopenable,     // open(2) or fstat(2) refused: error
        NotAFile,       // a folder, a FIFO, a device...: fileKind
        Unreadable,     // a read failed: error
        Empty,          // not a byte in the file
        NoConverter,    // ICU has no code page 950 table: errorName
        Unconvertible,  // ICU could not decode the field: errorName
        TooShort,       // length characters, fewer than the board's cells
    };

    Kind kind = Kind::Missing;
    QString path{};
    int error = 0;  // errno
    FileKind fileKind = FileKind::Regular;
    QString errorName{};   // ICU's name of its error
    qsizetype length = 0;  // characters in the passage
};

}  // namespace exam

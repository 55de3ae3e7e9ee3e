// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "system/file_kind.h"

#include <QByteArray>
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
        NoFieldEnd,     // no line end in the first PassageReader::fieldLimit bytes
        LooksLikeUtf8,  // valid UTF-8 with non-ASCII bytes: not Big5 at all
        // A character nobody can type into a cell, at column, from bytes:
        Undecodable,       // bytes code page 950 has no character for (U+FFFD)
        PrivateUse,        // a private-use character: HKSCS or user-defined
        ControlCharacter,  // a control character (line ends never enter the field)
        Undrawable,        // no installed font draws it: the prompt would be an empty box
    };

    Kind kind = Kind::Missing;
    QString path{};
    int error = 0;  // errno
    sys::FileKind fileKind = sys::FileKind::Regular;
    QString errorName{};   // ICU's name of its error
    qsizetype length = 0;  // characters in the passage
    // Where a refused character stands: its column in the first line,
    // counted in characters from 1 (an opening quote is one), its bytes in
    // the file and what code page 950 made of them.
    qsizetype column = 0;
    QByteArray bytes{};
    char16_t character = 0;
};

}  // namespace exam

// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringView>

#include <optional>

namespace records {

// What makes a candidate's or a seat's name unfit for a record, the window
// title and a slip: what would break a record's line, or let one name pass
// for another. The command line and the sign-in put it into their own words.
enum class NameProblem {
    ControlCharacter,  // a line end or another control character: it would break the record's line
    DirectionControl,  // an embedding, override, isolate or direction mark: it would reorder what follows it
    FormatCharacter,   // another format character (Unicode Cf: zero-width spaces and joiners, the byte-order
                       // mark, the soft hyphen...): unseen, it makes a name that looks like another
    Empty,             // nothing but spaces
    OnlyMarks,         // nothing but combining marks (Unicode M), with no character to stand on
};

// Why `name` cannot be used, or nothing; the name is used trimmed.
std::optional<NameProblem> nameProblem(QStringView name);

}  // namespace records

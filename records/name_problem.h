// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringView>

#include <optional>

namespace records {

// What makes a candidate's or a seat's name unfit for a record and the window
// title. The command line and the sign-in put it into their own words.
enum class NameProblem {
    ControlCharacter,  // a line end or another control character: it would break the record's line
    DirectionControl,  // an embedding, override or isolate: it would reorder what follows it
    Empty,             // nothing but spaces
    Invisible,         // nothing that shows: spaces, zero-width and other format characters
};

// Why `name` cannot be used, or nothing; the name is used trimmed.
std::optional<NameProblem> nameProblem(QStringView name);

}  // namespace records

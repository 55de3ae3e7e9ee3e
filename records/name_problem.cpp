// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/name_problem.h"

#include <algorithm>

namespace records {

namespace {

bool hasControlCharacter(QStringView name)
{
    return std::any_of(name.begin(), name.end(), [](QChar c) {
        const QChar::Category category = c.category();
        return category == QChar::Other_Control || category == QChar::Separator_Line
               || category == QChar::Separator_Paragraph;
    });
}

// Shown in a title or a spreadsheet, these reorder what follows them, so
// that one name could pass for another.
bool hasDirectionControl(QStringView name)
{
    return std::any_of(name.begin(), name.end(), [](QChar c) {
        return (c >= u'\u202A' && c <= u'\u202E') || (c >= u'\u2066' && c <= u'\u2069');
    });
}

// Spaces, zero-width characters and other format characters (U+200B to
// U+200D, U+2060, U+FEFF among them).
bool allInvisible(QStringView name)
{
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        const QChar::Category category = c.category();
        return category == QChar::Separator_Space || category == QChar::Other_Format;
    });
}

}  // namespace

std::optional<NameProblem> nameProblem(QStringView name)
{
    if (hasControlCharacter(name))
        return NameProblem::ControlCharacter;
    if (hasDirectionControl(name))
        return NameProblem::DirectionControl;
    if (name.trimmed().isEmpty())
        return NameProblem::Empty;
    if (allInvisible(name))
        return NameProblem::Invisible;
    return std::nullopt;
}

}  // namespace records

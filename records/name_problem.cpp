// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/name_problem.h"

#include <QChar>
#include <QList>

#include <algorithm>

namespace records {

namespace {

bool isControl(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Separator_Line
           || category == QChar::Separator_Paragraph;
}

// Shown in a title or a spreadsheet, these reorder what follows them.
bool isDirectionControl(char32_t c)
{
    return (c >= U'\u202A' && c <= U'\u202E') || (c >= U'\u2066' && c <= U'\u2069') || c == U'\u200E' || c == U'\u200F'
           || c == U'\u061C';
}

bool isMark(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
           || category == QChar::Mark_Enclosing;
}

}  // namespace

std::optional<NameProblem> nameProblem(QStringView name)
{
    // By code point: format characters and marks lie beyond the Basic
    // Multilingual Plane too (the tags, U+E0001 to U+E007F; the variation
    // selectors of U+E0100 on).
    const QList<uint> codePoints = name.toUcs4();
    const auto any = [&codePoints](auto test) {
        return std::any_of(codePoints.cbegin(), codePoints.cend(), [&test](uint c) { return test(char32_t(c)); });
    };
    if (any(isControl))
        return NameProblem::ControlCharacter;
    if (any(isDirectionControl))
        return NameProblem::DirectionControl;
    if (any([](char32_t c) { return QChar::category(c) == QChar::Other_Format; }))
        return NameProblem::FormatCharacter;
    const QList<uint> trimmed = name.trimmed().toUcs4();
    if (trimmed.isEmpty())
        return NameProblem::Empty;
    // Spaces between them show as nothing either.
    if (std::all_of(trimmed.cbegin(), trimmed.cend(),
                    [](uint c) { return isMark(char32_t(c)) || QChar::isSpace(char32_t(c)); }))
        return NameProblem::OnlyMarks;
    return std::nullopt;
}

}  // namespace records

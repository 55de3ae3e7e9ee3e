// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/sitting_log_entry.h"

#include <array>
#include <utility>

namespace records {

// Maps the text of a stored event kind to its enum value by searching a fixed table from top to
// bottom.
std::optional<SittingLogEntry::Kind> sittingLogKindOfField(QStringView field)
{
    using Kind = SittingLogEntry::Kind;
    // The count is written out, so a new kind needs both its row here and a higher number.
    static constexpr std::array<std::pair<const char16_t*, Kind>, 11> kinds{{
        {u"joined", Kind::Joined},
        {u"back", Kind::Back},
        {u"signed-in", Kind::SignedIn},
        {u"started", Kind::Started},
        {u"progress", Kind::Progress},
        {u"alert", Kind::Alert},
        {u"finished", Kind::Finished},
        {u"abandoned", Kind::Abandoned},
        {u"refused", Kind::Refused},
        {u"resit", Kind::Resit},
        {u"start", Kind::Start},
    }};
    for (const auto& [text, kind] : kinds) {
        // The whole text must match, case included: "signed-in" gives SignedIn, while "Signed-In"
        // or an empty field gives nothing.
        if (field == QStringView(text))
            return kind;
    }
    return std::nullopt;
}

}  // namespace records

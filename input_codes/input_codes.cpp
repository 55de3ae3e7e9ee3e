// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-FileCopyrightText: 1991-2022 Unicode, Inc.
// SPDX-License-Identifier: GPL-3.0-or-later AND Unicode-DFS-2016
// (The table compiled in here is made from the Unicode Han Database.)

#include "input_codes/input_codes.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <iterator>

namespace input_codes {

namespace {

#include "codes_table.inc"

constexpr qsizetype characterCount = std::size(tableCharacters);
static_assert(std::size(tableCangjie) == characterCount && std::size(tableReadingStart) == characterCount + 1);

// Not translated: the names the 倉頡 keys A to Z are known by, printed on
// the keys, as a candidate learns them.
constexpr char16_t radicals[] = u"日月金木水火土竹戈十大中一弓人心手口尸廿山女田難卜重";

QChar radical(QChar letter) { return QChar(radicals[letter.unicode() - u'A']); }

// The position of `character` in the table, or -1.
qsizetype indexOf(char32_t character)
{
    if (character > 0xFFFF)
        return -1;
    const auto found = std::lower_bound(std::begin(tableCharacters), std::end(tableCharacters), character);
    return found != std::end(tableCharacters) && *found == character ? found - std::begin(tableCharacters) : -1;
}

}  // namespace

CharacterCodes InputCodes::of(char32_t character)
{
    const qsizetype index = indexOf(character);
    if (index < 0)
        return {};
    CharacterCodes codes;
    for (quint32 keys = tableCangjie[index]; keys != 0; keys >>= 5) {
        const QChar letter(u'A' + (keys & 0x1F) - 1);
        codes.cangjie += letter;
        codes.cangjieRadicals += radical(letter);
    }
    if (!codes.cangjie.isEmpty()) {
        codes.quick = codes.cangjie.size() == 1 ? codes.cangjie : codes.cangjie.first(1) + codes.cangjie.back();
        for (const QChar letter : std::as_const(codes.quick))
            codes.quickRadicals += radical(letter);
    }
    for (int i = tableReadingStart[index]; i < tableReadingStart[index + 1]; ++i) {
        const quint16 reading = tableReadings[i];
        const QString text = QString::fromUtf8(tableReadingText + tableReadingOffsets[reading & 0x7FFF]);
        (reading & 0x8000 ? codes.jyutping : codes.zhuyin).append(text);
    }
    return codes;
}

bool InputCodes::isIdeograph(char32_t character) { return u_hasBinaryProperty(UChar32(character), UCHAR_IDEOGRAPHIC); }

bool InputCodes::holds(char32_t character) { return indexOf(character) >= 0; }

qsizetype InputCodes::count() { return characterCount; }

qsizetype InputCodes::tableBytes()
{
    return sizeof tableCharacters + sizeof tableCangjie + sizeof tableReadingStart + sizeof tableReadings
           + sizeof tableReadingOffsets + sizeof tableReadingText;
}

}  // namespace input_codes

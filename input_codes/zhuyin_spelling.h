// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringView>

namespace input_codes {

// One Hanyu Pinyin syllable, as Unihan's kMandarin writes it (tone marks on
// the vowel, none for the neutral tone), in 注音 through the standard
// syllable table: the first tone unmarked, the second to fourth ˊ ˇ ˋ after
// it, the neutral ˙ before it.
class ZhuyinSpelling {
public:
    // The syllable in 注音, or an empty string for one that is no syllable
    // of the table.
    static QString ofPinyin(QStringView syllable);
};

}  // namespace input_codes

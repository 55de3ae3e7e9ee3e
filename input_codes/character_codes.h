// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

namespace input_codes {

// How one character is typed, as the Unicode Han Database gives it. A field
// the data has no value for is empty: nothing is guessed.
struct CharacterCodes {
    QString cangjie;          // kCangjie's keys as letters: 難 "TOOG"
    QString cangjieRadicals;  // the same keys by their radicals' names: "廿人人土"
    QString quick;            // 速成: the first and last of those letters, "TG"; a one-key code's letter alone
    QString quickRadicals;    // "廿土"
    QStringList zhuyin;       // each kMandarin reading in 注音 with its tone, in Unihan's order: "ㄋㄢˊ"
    QStringList jyutping;     // each kCantonese reading, in Unihan's order: "naan4"

    bool isEmpty() const { return cangjie.isEmpty() && zhuyin.isEmpty() && jyutping.isEmpty(); }
    friend bool operator==(const CharacterCodes&, const CharacterCodes&) = default;
};

}  // namespace input_codes

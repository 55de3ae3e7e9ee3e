// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "input_codes/character_codes.h"

#include <QtGlobal>

namespace input_codes {

// The input codes of every ideograph a passage can hold (each of code page
// 950's), from a table made at build time out of Unihan's kCangjie,
// kMandarin and kCantonese.
class InputCodes {
public:
    // The codes of `character`; empty for any character outside the table (no
    // ideograph of code page 950) and a field empty where Unihan has no value.
    static CharacterCodes of(char32_t character);
    // Whether `character` is an ideograph (Unicode's Ideographic property),
    // so that one outside the table can be told from punctuation or a letter.
    static bool isIdeograph(char32_t character);
    // Whether the table holds `character`.
    static bool holds(char32_t character);

    // The characters the table holds, and the bytes its arrays take in the
    // program, for the benchmark.
    static qsizetype count();
    static qsizetype tableBytes();
};

}  // namespace input_codes

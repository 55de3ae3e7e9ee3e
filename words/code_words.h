// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "input_codes/character_codes.h"
#include "input_codes/code_kind.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

// The words for how a character is typed: each code's name and value, and
// one character's line of them, as --codes prints it and a review shows it.
class CodeWords {
    Q_DECLARE_TR_FUNCTIONS(CodeWords)

public:
    // The code's name: 倉頡, 速成, 注音, 粵拼.
    static QString name(input_codes::CodeKind kind);
    // Its value for one character: "廿人人土 TOOG", "廿土 TG", the readings
    // separated by spaces ("ㄓㄨㄥ", "naan4"); "無" where the data has none.
    static QString value(input_codes::CodeKind kind, const input_codes::CharacterCodes& codes);
    // One character's line: the character, then a tab and each kind's name
    // and value, tab-separated:
    //   難	倉頡 廿人人土 TOOG	速成 廿土 TG	注音 ㄋㄢˊ	粵拼 naan4
    // A character that is no ideograph, one outside code page 950, or one
    // that Unihan gives no code at all, is named as such after its tab
    // instead.
    static QString line(char32_t character, const QList<input_codes::CodeKind>& kinds = allKinds());
    static QList<input_codes::CodeKind> allKinds();
};

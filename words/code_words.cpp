// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "words/code_words.h"

#include "input_codes/input_codes.h"

using input_codes::CharacterCodes;
using input_codes::CodeKind;

namespace {

// Puts a character's input codes into words for display. line() starts with the character and a
// tab, then gives either the reason it has no codes or one tab-separated field for each kind asked
// for, in the caller's order. Each field joins name() and value(), where a kind without a code
// reads 無.
QString keys(const QString& radicals, const QString& letters)
{
    return letters.isEmpty() ? CodeWords::tr("無") : radicals + u' ' + letters;
}

QString readings(const QStringList& list) { return list.isEmpty() ? CodeWords::tr("無") : list.join(u' '); }

}  // namespace

QString CodeWords::name(CodeKind kind)
{
    switch (kind) {
    case CodeKind::Cangjie:
        return tr("倉頡");
    case CodeKind::Quick:
        return tr("速成");
    case CodeKind::Zhuyin:
        return tr("注音");
    case CodeKind::Jyutping:
        return tr("粵拼");
    }
    // Reached only by a value outside the enumerators, which gets an empty string.
    return QString();
}

QString CodeWords::value(CodeKind kind, const CharacterCodes& codes)
{
    switch (kind) {
    case CodeKind::Cangjie:
        return keys(codes.cangjieRadicals, codes.cangjie);
    case CodeKind::Quick:
        return keys(codes.quickRadicals, codes.quick);
    case CodeKind::Zhuyin:
        return readings(codes.zhuyin);
    case CodeKind::Jyutping:
        return readings(codes.jyutping);
    }
    return QString();
}

QString CodeWords::line(char32_t character, const QList<CodeKind>& kinds)
{
    // Converted from UCS-4 because a character above U+FFFF takes two UTF-16 units: U+20000
    // becomes a surrogate pair.
    QString line = QString::fromUcs4(&character, 1) + u'\t';
    if (!input_codes::InputCodes::isIdeograph(character))
        return line + tr("不是漢字，沒有輸入碼");
    const CharacterCodes codes = input_codes::InputCodes::of(character);
    // Empty codes have two causes, and holds() tells them apart; the test below takes what
    // remains.
    if (codes.isEmpty() && input_codes::InputCodes::holds(character))
        return line + tr("Unihan 沒有這個字的輸入碼");
    if (codes.isEmpty())
        return line + tr("不是 Big5 的字，沒有輸入碼");
    QStringList fields;
    for (const CodeKind kind : kinds)
        fields.append(name(kind) + u' ' + value(kind, codes));
    return line + fields.join(u'\t');
}

QList<CodeKind> CodeWords::allKinds()
{
    return QList<CodeKind>(std::begin(input_codes::allCodeKinds), std::end(input_codes::allCodeKinds));
}

// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "input_codes/zhuyin_spelling.h"

#include <algorithm>
#include <iterator>

namespace input_codes {

namespace {

struct Spelling {
    const char* pinyin;
    const char* zhuyin;  // UTF-8
};

// The standard syllable table, as its rows and columns: the initials, the
// finals written after one, and the syllables that stand without one (the
// y- and w- spellings among them). A syllable is an initial and a final
// that the table pairs, or one of the syllables alone.
constexpr Spelling initials[] = {
    {"b", "ㄅ"},  {"p", "ㄆ"},  {"m", "ㄇ"},  {"f", "ㄈ"}, {"d", "ㄉ"}, {"t", "ㄊ"}, {"n", "ㄋ"},
    {"l", "ㄌ"},  {"g", "ㄍ"},  {"k", "ㄎ"},  {"h", "ㄏ"}, {"j", "ㄐ"}, {"q", "ㄑ"}, {"x", "ㄒ"},
    {"zh", "ㄓ"}, {"ch", "ㄔ"}, {"sh", "ㄕ"}, {"r", "ㄖ"}, {"z", "ㄗ"}, {"c", "ㄘ"}, {"s", "ㄙ"},
};

constexpr Spelling finals[] = {
    {"a", "ㄚ"},    {"o", "ㄛ"},      {"e", "ㄜ"},     {"ai", "ㄞ"},     {"ei", "ㄟ"},   {"ao", "ㄠ"},
    {"ou", "ㄡ"},   {"an", "ㄢ"},     {"en", "ㄣ"},    {"ang", "ㄤ"},    {"eng", "ㄥ"},  {"ong", "ㄨㄥ"},
    {"i", "ㄧ"},    {"ia", "ㄧㄚ"},   {"ie", "ㄧㄝ"},  {"iao", "ㄧㄠ"},  {"iu", "ㄧㄡ"}, {"ian", "ㄧㄢ"},
    {"in", "ㄧㄣ"}, {"iang", "ㄧㄤ"}, {"ing", "ㄧㄥ"}, {"iong", "ㄩㄥ"}, {"u", "ㄨ"},    {"ua", "ㄨㄚ"},
    {"uo", "ㄨㄛ"}, {"uai", "ㄨㄞ"},  {"ui", "ㄨㄟ"},  {"uan", "ㄨㄢ"},  {"un", "ㄨㄣ"}, {"uang", "ㄨㄤ"},
    {"ü", "ㄩ"},    {"üe", "ㄩㄝ"},   {"üan", "ㄩㄢ"}, {"ün", "ㄩㄣ"},
};

constexpr Spelling alone[] = {
    {"a", "ㄚ"},
    {"o", "ㄛ"},
    {"e", "ㄜ"},
    {"ê", "ㄝ"},
    {"ai", "ㄞ"},
    {"ei", "ㄟ"},
    {"ao", "ㄠ"},
    {"ou", "ㄡ"},
    {"an", "ㄢ"},
    {"en", "ㄣ"},
    {"ang", "ㄤ"},
    {"eng", "ㄥ"},
    {"er", "ㄦ"},
    {"yi", "ㄧ"},
    {"ya", "ㄧㄚ"},
    {"yo", "ㄧㄛ"},
    {"ye", "ㄧㄝ"},
    {"yai", "ㄧㄞ"},
    {"yao", "ㄧㄠ"},
    {"you", "ㄧㄡ"},
    {"yan", "ㄧㄢ"},
    {"yin", "ㄧㄣ"},
    {"yang", "ㄧㄤ"},
    {"ying", "ㄧㄥ"},
    {"yong", "ㄩㄥ"},
    {"wu", "ㄨ"},
    {"wa", "ㄨㄚ"},
    {"wo", "ㄨㄛ"},
    {"wai", "ㄨㄞ"},
    {"wei", "ㄨㄟ"},
    {"wan", "ㄨㄢ"},
    {"wen", "ㄨㄣ"},
    {"wang", "ㄨㄤ"},
    {"weng", "ㄨㄥ"},
    {"yu", "ㄩ"},
    {"yue", "ㄩㄝ"},
    {"yuan", "ㄩㄢ"},
    {"yun", "ㄩㄣ"},
    // The retroflex and dental initials with their empty final.
    {"zhi", "ㄓ"},
    {"chi", "ㄔ"},
    {"shi", "ㄕ"},
    {"ri", "ㄖ"},
    {"zi", "ㄗ"},
    {"ci", "ㄘ"},
    {"si", "ㄙ"},
    // The syllabic nasals of interjections.
    {"m", "ㄇ"},
    {"n", "ㄋ"},
    {"ng", "ㄫ"},
    {"hm", "ㄏㄇ"},
    {"hng", "ㄏㄫ"},
};

template <std::size_t size>
const char* find(const Spelling (&table)[size], const QByteArray& pinyin)
{
    const auto found = std::find_if(std::begin(table), std::end(table),
                                    [&pinyin](const Spelling& spelling) { return pinyin == spelling.pinyin; });
    return found == std::end(table) ? nullptr : found->zhuyin;
}

// Whether the table pairs this initial with this final: j, q and x take
// only the finals of i and ü (ü written u after them); the retroflex and
// dental initials none of them (their "i" is the empty final, a syllable
// alone); only n and l take ü written as such; o follows the labials alone,
// and uo never does.
bool pairs(const QByteArray& initial, const QByteArray& final)
{
    const bool iFinal = final.startsWith('i');
    const bool yuFinal = final.startsWith("ü");
    if (initial == "j" || initial == "q" || initial == "x")
        return iFinal || yuFinal;
    if (yuFinal)
        return initial == "n" || initial == "l";
    const bool sibilant = initial == "zh" || initial == "ch" || initial == "sh" || initial == "r" || initial == "z"
                          || initial == "c" || initial == "s";
    if (sibilant && iFinal)
        return false;
    const bool labial = initial == "b" || initial == "p" || initial == "m" || initial == "f";
    if (final == "o")
        return labial || initial == "l";
    if (final == "uo")
        return !labial;
    return true;
}

}  // namespace

QString ZhuyinSpelling::ofPinyin(QStringView syllable)
{
    // The tone is the one mark on the vowel; the rest of the syllable is
    // its letters, ü and ê among them.
    int tone = 0;
    QString letters;
    for (const QChar c : QString(syllable.toString()).normalized(QString::NormalizationForm_D)) {
        int mark = 0;
        switch (c.unicode()) {
        case 0x0304:
            mark = 1;
            break;
        case 0x0301:
            mark = 2;
            break;
        case 0x030C:
            mark = 3;
            break;
        case 0x0300:
            mark = 4;
            break;
        default:
            letters += c;
            break;
        }
        if (mark == 0)
            continue;
        if (tone != 0)
            return {};
        tone = mark;
    }
    const QByteArray pinyin = letters.normalized(QString::NormalizationForm_C).toUtf8();
    if (pinyin.isEmpty() || pinyin != pinyin.toLower())
        return {};

    const char* spelled = find(alone, pinyin);
    QString zhuyin;
    if (spelled) {
        zhuyin = QString::fromUtf8(spelled);
    } else {
        // The longest initial that begins it (zh before z); then its final,
        // u standing for ü after j, q and x.
        const QByteArray initial =
            pinyin.size() >= 2 && find(initials, pinyin.first(2)) ? pinyin.first(2) : pinyin.first(1);
        const char* initialZhuyin = find(initials, initial);
        if (!initialZhuyin)
            return {};
        QByteArray final = pinyin.sliced(initial.size());
        if ((initial == "j" || initial == "q" || initial == "x") && final.startsWith('u'))
            final.replace(0, 1, "ü");
        const char* finalZhuyin = find(finals, final);
        if (!finalZhuyin || !pairs(initial, final))
            return {};
        zhuyin = QString::fromUtf8(initialZhuyin) + QString::fromUtf8(finalZhuyin);
    }
    switch (tone) {
    case 0:
        return QStringLiteral("˙") + zhuyin;
    case 1:
        return zhuyin;
    case 2:
        return zhuyin + QStringLiteral("ˊ");
    case 3:
        return zhuyin + QStringLiteral("ˇ");
    default:
        return zhuyin + QStringLiteral("ˋ");
    }
}

}  // namespace input_codes

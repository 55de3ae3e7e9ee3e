// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "review/code_choice.h"

#include "practice/practice_settings.h"

using input_codes::CodeKind;
using namespace Qt::StringLiterals;

// Translates code kinds to the text keys kept in the settings and back, and loads and stores the
// chosen set. The switch in key() is the single mapping: both the reverse lookup and the loading
// compare against its results, so a new kind needs a case only there.
QString CodeChoice::key(CodeKind kind)
{
    switch (kind) {
    case CodeKind::Cangjie:
        return u"cangjie"_s;
    case CodeKind::Quick:
        return u"quick"_s;
    case CodeKind::Zhuyin:
        return u"zhuyin"_s;
    case CodeKind::Jyutping:
        return u"jyutping"_s;
    }
    return QString();
}

std::optional<CodeKind> CodeChoice::kindOf(const QString& key)
{
    for (const CodeKind kind : input_codes::allCodeKinds) {
        if (CodeChoice::key(kind) == key)
            return kind;
    }
    return std::nullopt;
}

QList<CodeKind> CodeChoice::remembered()
{
    const QStringList keys = practice::PracticeSettings::shownCodes();
    QList<CodeKind> kinds;
    // Walking the kinds, not the stored keys, fixes the order and yields a kind once even if its
    // key is stored twice.
    for (const CodeKind kind : input_codes::allCodeKinds) {
        if (keys.contains(key(kind)))
            kinds.append(kind);
    }
    return kinds;
}

void CodeChoice::remember(const QList<CodeKind>& kinds)
{
    // Keys are stored in the order given, but that order is lost again in remembered().
    QStringList keys;
    for (const CodeKind kind : kinds)
        keys.append(key(kind));
    practice::PracticeSettings::setShownCodes(keys);
}

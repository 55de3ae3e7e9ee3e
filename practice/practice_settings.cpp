// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "practice/practice_settings.h"

#include <QSettings>

#include <memory>

using namespace Qt::StringLiterals;

namespace practice {

namespace {

std::unique_ptr<QSettings> settings()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, u"kestrand"_s, u"practice"_s);
}

}  // namespace

bool PracticeSettings::showsSpeed() { return settings()->value(u"show-speed"_s, true).toBool(); }

void PracticeSettings::setShowsSpeed(bool shown) { settings()->setValue(u"show-speed"_s, shown); }

QStringList PracticeSettings::shownCodes()
{
    const std::unique_ptr<QSettings> file = settings();
    if (!file->contains(u"codes"_s))
        return {u"cangjie"_s, u"quick"_s, u"zhuyin"_s};
    // A single key reads back as a string, none as an empty one.
    QStringList keys = file->value(u"codes"_s).toStringList();
    keys.removeAll(QString());
    return keys;
}

void PracticeSettings::setShownCodes(const QStringList& keys) { settings()->setValue(u"codes"_s, keys); }

}  // namespace practice

// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/fonts.h"

#include <QStringList>

namespace {

const QString designFace = QStringLiteral("新細明體");

void registerSubstitutes()
{
    // A local static's initialiser runs on the first call only, so later calls skip the
    // registration.
    static const bool done = [] {
        // Order matters: Qt tries these from first to last, so the sans face comes last.
        QFont::insertSubstitutions(designFace,
                                   {QStringLiteral("PMingLiU"), QStringLiteral("AR PL UMing TW"),
                                    QStringLiteral("Noto Serif CJK TC"), QStringLiteral("Noto Sans CJK TC")});
        return true;
    }();
    Q_UNUSED(done);
}

}  // namespace

QFont designFont(qreal pointSize, bool bold)
{
    registerSubstitutes();
    QFont font(designFace);
    // The floating-point setter keeps fractional sizes such as 20.25; the size must be above zero.
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fonts/fonts.h"

#include <QFontMetrics>
#include <QStringList>

namespace {

const QString designFace = QStringLiteral("新細明體");

void registerSubstitutes()
{
    static const bool done = [] {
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
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

QFont pageFont(qreal pointSize, bool bold)
{
    QFont font = designFont(pointSize, bold);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

bool canDraw(char16_t character)
{
    // The metrics of a font ask its whole fallback list, as drawing does:
    // Qt lays out a character no face has with glyph 0, the empty box, and
    // inFontUcs4() is false exactly then. Glyphs do not depend on the size.
    const QFontMetrics metrics(designFont(12));
    return metrics.inFontUcs4(character);
}

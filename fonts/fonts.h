// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFont>

// The board's face, "新細明體", in the given size. Where the face is missing,
// Qt falls back through Ming/Song faces with Traditional Chinese glyphs, so
// shared code points never come out in Simplified or Japanese forms.
QFont designFont(qreal pointSize, bool bold = false);

// The design face for a printed page (a slip, a summary): unshaped, as
// Chinese and Latin text need no shaping, since a shaped run may take a
// glyph no character maps to (a digit after a letter does in Noto CJK),
// which a PDF reader then cannot read back as text.
QFont pageFont(qreal pointSize, bool bold = false);

// Whether the board can show `character`: the design face or a face Qt falls
// back to has a glyph for it. Without one the prompt would be an empty box.
// Needs a QGuiApplication, on any platform (the offscreen one too).
bool canDraw(char16_t character);

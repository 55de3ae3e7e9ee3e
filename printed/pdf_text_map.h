// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

#include <optional>

// The text a PDF gives back where it is copied or searched: each font's map
// from its glyphs to characters (its ToUnicode CMap).
//
// Qt's PDF writer maps a glyph back to the lowest code point the font maps
// to it. A CJK face draws a Kangxi radical (U+2F00 to U+2FDF), a radical of
// the supplement (U+2E80 to U+2EFF) or a stroke (U+31C0 to U+31EF) with the
// glyph of the unified ideograph it stands for, so 生 would read back as the
// radical ⽣, 一 as ⼀. No map can tell the two apart where a page prints
// both with one glyph; a radical in a name or a note is a mistake (typed
// for the ideograph it looks like), so the map gives the ideograph, for a
// glyph of the radical's own as well.

// The unified ideograph that `c` stands for when it is a CJK radical or
// stroke that Unicode's EquivalentUnifiedIdeograph.txt gives one for; else `c`.
char32_t unifiedIdeograph(char32_t c);

// `pdf`, as Qt's writer makes one, with every map giving unifiedIdeograph()
// of each character it gives; the rest as it was (the cross-reference table
// made again where the maps' lengths changed). Nothing when `pdf` is not laid
// out as Qt writes one (one cross-reference table, maps not compressed).
std::optional<QByteArray> withUnifiedIdeographs(const QByteArray& pdf);

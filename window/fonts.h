// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFont>

// The board's face, "新細明體", in the given size. Where the face is missing,
// Qt falls back through Ming/Song faces with Traditional Chinese glyphs, so
// shared code points never come out in Simplified or Japanese forms.
QFont designFont(qreal pointSize, bool bold = false);

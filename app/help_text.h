// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// What --help prints, in Traditional Chinese and English.
QString helpText();
// The line after a refusal that points to --help, in both languages.
QString helpHint();

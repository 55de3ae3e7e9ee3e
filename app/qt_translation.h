// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

class QTranslator;

// Qt's own words (the buttons of its boxes, its dialogs) in the program's
// language: its words are Traditional Chinese, whatever the locale, so Qt's
// are too, for zh_TW and zh_HK as for any other locale; otherwise a box in
// Chinese would offer "OK" and "Cancel".

// The translation file, Debian's qt6-translations-l10n's qtbase_zh_TW.qm,
// looked for where Qt keeps its translations.
QString qtTranslationFile();
// Loads it into `translator` and installs that on the application, which
// must exist; false when it could not be loaded.
bool installQtTranslation(QTranslator& translator);

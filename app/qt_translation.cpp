// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

using namespace Qt::StringLiterals;

QString qtTranslationFile()
{
    // qtbase's: Qt 6 splits qt_zh_TW.qm into modules, and the widgets' words are in it.
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath) + u"/qtbase_zh_TW.qm"_s;
}

bool installQtTranslation(QTranslator& translator)
{
    return translator.load(qtTranslationFile()) && QCoreApplication::installTranslator(&translator);
}

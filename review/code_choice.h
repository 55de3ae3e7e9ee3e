// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "input_codes/code_kind.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The input codes the candidate chose to be shown, as practice::PracticeSettings
// keeps them by key: cangjie, quick, zhuyin, jyutping.
class CodeChoice {
public:
    static QString key(input_codes::CodeKind kind);
    static std::optional<input_codes::CodeKind> kindOf(const QString& key);
    // The kinds the settings keep, in the program's order; unknown keys are passed over.
    static QList<input_codes::CodeKind> remembered();
    static void remember(const QList<input_codes::CodeKind>& kinds);
};

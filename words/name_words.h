// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCoreApplication>
#include <QString>

namespace records {
enum class NameProblem;
}  // namespace records

// Why a candidate's or seat's name is refused.
class NameWords {
    Q_DECLARE_TR_FUNCTIONS(NameWords)

public:
    static QString problem(records::NameProblem problem);
};

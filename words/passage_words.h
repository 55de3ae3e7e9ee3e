// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCoreApplication>
#include <QString>

namespace exam {
struct PassageProblem;
}  // namespace exam

// Why no exam could be dealt from a passage file, in words naming the file.
class PassageWords {
    Q_DECLARE_TR_FUNCTIONS(PassageWords)

public:
    static QString problem(const exam::PassageProblem& problem);
};

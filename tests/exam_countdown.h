// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "exam/exam.h"

#include <QTimer>

// The exam's countdown, its child named "countdown": to ask whether it runs
// and how, or to watch its timer events. Never to drive it.
inline QTimer* countdownOf(const exam::Exam& exam)
{
    auto* countdown = exam.findChild<QTimer*>(QStringLiteral("countdown"), Qt::FindDirectChildrenOnly);
    if (!countdown)
        qFatal("the exam has no child timer named \"countdown\"");
    return countdown;
}

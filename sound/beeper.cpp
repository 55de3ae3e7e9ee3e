// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sound/beeper.h"

#include "exam/exam.h"

// Turns an exam's signals into calls on this beeper, for as long as both the exam and `context`
// exist. The lambdas hold a bare `this`, so the beeper must outlive one of the two.
void Beeper::follow(const exam::Exam& exam, const QObject& context)
{
    QObject::connect(&exam, &exam::Exam::beepWanted, &context, [this](int count) { beep(count); });
    QObject::connect(&exam, &exam::Exam::stateChanged, &context, [this](exam::Exam::State state) {
        if (state == exam::Exam::State::Revealing)
            prepare();
    });
}

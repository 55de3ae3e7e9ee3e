// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/record_failure_box.h"

#include "window/problem_text.h"

#include <QMessageBox>

QMessageBox* openRecordFailureBox(QWidget* window, const QString& where, const records::RecordProblem& problem)
{
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Kestrand"), ProblemText::recordNotWritten(where),
                                QMessageBox::Ok, window);
    box->setInformativeText(ProblemText::record(problem));
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Over the window without an event loop of its own: the board and the
    // result stay shown behind it.
    box->setWindowModality(Qt::WindowModal);
    box->show();
    return box;
}

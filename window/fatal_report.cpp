// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/fatal_report.h"

#include <QCoreApplication>
#include <QMessageBox>

QMessageBox* openFatalReport(QWidget* parent, const QString& message)
{
    auto* box = new QMessageBox(QMessageBox::Critical, QCoreApplication::translate("FatalReport", "Kestrand"),
                                QCoreApplication::translate("FatalReport", "發生錯誤，程式必須結束。"), QMessageBox::Ok,
                                parent);
    box->setInformativeText(message);
    // Modal for the whole program, but shown without an event loop of its own.
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
    return box;
}

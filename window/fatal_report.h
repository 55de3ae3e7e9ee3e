// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

class QMessageBox;
class QWidget;

// Opens a modal box over `parent` that states `message`, and returns at once.
// The box emits finished() when the user has read it; the caller then ends
// the program.
QMessageBox* openFatalReport(QWidget* parent, const QString& message);

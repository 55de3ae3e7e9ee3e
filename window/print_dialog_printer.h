// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "window/slip_printer.h"

#include <QPrinter>

// A slip's printer through Qt's print dialog: one QPrinter, A4 portrait at
// the printer's full resolution, made when the window first prints (it asks
// the system for its printers) and kept with what the user chose in it.
class PrintDialogPrinter : public SlipPrinter {
public:
    PrintDialogPrinter();

    void open(QWidget* window, const QString& title, const QString& documentName, Print print) override;

private:
    QPrinter printer_;
};

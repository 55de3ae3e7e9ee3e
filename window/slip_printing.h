// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "window/slip_printer.h"

#include <QtPlugin>

#include <memory>

// What the print-dialog plug-in (print_dialog.so) offers: the printers of
// result slips, through Qt Print Support, which the program maps only once
// 列印成績 is pressed.
class SlipPrinting {
public:
    virtual ~SlipPrinting() = default;

    // A printer for one window, set up for a slip.
    virtual std::unique_ptr<SlipPrinter> printer() = 0;
};

#define KESTRAND_SLIP_PRINTING_IID "io.github.kestrand.SlipPrinting/1"
Q_DECLARE_INTERFACE(SlipPrinting, KESTRAND_SLIP_PRINTING_IID)

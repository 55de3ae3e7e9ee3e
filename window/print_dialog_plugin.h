// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "window/slip_printing.h"

#include <QObject>

// The print-dialog plug-in (print_dialog.so): slips printed through Qt's
// print dialog (PrintDialogPrinter), and with it Qt Print Support.
class PrintDialogPlugin : public QObject, public SlipPrinting {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KESTRAND_SLIP_PRINTING_IID FILE "plugin.json")
    Q_INTERFACES(SlipPrinting)

public:
    std::unique_ptr<SlipPrinter> printer() override;
};

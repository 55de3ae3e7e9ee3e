// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/print_dialog_plugin.h"

#include "window/print_dialog_printer.h"

// Makes a new PrintDialogPrinter at each call, owned by the caller through the returned pointer.
std::unique_ptr<SlipPrinter> PrintDialogPlugin::printer() { return std::make_unique<PrintDialogPrinter>(); }

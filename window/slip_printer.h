// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <functional>

class QPaintDevice;
class QRectF;
class QWidget;

// The print dialog for an exam's result slip, over one window, with the
// printer it keeps from one print to the next: made by the print-dialog
// plug-in (slip_printing.h) at the window's first print.
class SlipPrinter {
public:
    // Paints the slip on one page: the printer as a paint device, its page
    // in device pixels, and the PDF file it prints to (empty for a printer).
    using Print = std::function<void(QPaintDevice& device, const QRectF& page, const QString& pdfFile)>;

    virtual ~SlipPrinter() = default;

    // Opens the print dialog (object name "printDialog") over `window`,
    // window-modal so that the event loop, and with it the recorder, goes on;
    // titled `title`, for an A4 portrait page named `documentName` painted
    // whole, since the slip keeps margins of its own. Once the dialog is
    // accepted, `print` paints the page.
    virtual void open(QWidget* window, const QString& title, const QString& documentName, Print print) = 0;
};

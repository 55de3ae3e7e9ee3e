// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/print_dialog_printer.h"

#include <QPrintDialog>

// Prepares one QPrinter for a borderless A4 portrait page and lends it to each dialog that open()
// shows. The dialog writes the user's choices into that printer, and painting waits until the
// dialog is accepted.
PrintDialogPrinter::PrintDialogPrinter() : printer_(QPrinter::HighResolution)
{
    printer_.setPageSize(QPageSize(QPageSize::A4));
    printer_.setPageOrientation(QPageLayout::Portrait);
    // The slip keeps margins of its own, wider than a printer's edge.
    printer_.setFullPage(true);
}

void PrintDialogPrinter::open(QWidget* window, const QString& title, const QString& documentName, Print print)
{
    printer_.setDocName(documentName);
    // Holds a pointer to printer_, so this object must outlive the dialog.
    auto* dialog = new QPrintDialog(&printer_, window);
    dialog->setObjectName(QStringLiteral("printDialog"));
    dialog->setWindowTitle(title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(
        dialog, qOverload<QPrinter*>(&QPrintDialog::accepted), window, [print = std::move(print)](QPrinter* printer) {
            // Read only now, since the dialog may have changed the resolution and with it the
            // page's size in pixels.
            const QRectF page(QPointF(0, 0), printer->pageLayout().fullRectPixels(printer->resolution()).size());
            const bool toFile = printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty();
            print(*printer, page, toFile ? printer->outputFileName() : QString());
        });
    dialog->open();
}

#include "window/fatal_report.h"

#include <QMessageBox>

namespace window {

void showFatalReport(QWidget* parent, const QString& message)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Kestrand"),
                    QStringLiteral("發生錯誤，程式必須結束。"), QMessageBox::Ok, parent);
    box.setInformativeText(message);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

} // namespace window

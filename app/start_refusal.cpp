// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/start_refusal.h"

#include "app/configuration.h"
#include "app/windowed_application.h"
#include "window/fatal_report.h"

#include <QMessageBox>

using namespace Qt::StringLiterals;

bool StartRefusal::showUnconfiguredResults(int argc, char* argv[], const QString& refusal)
{
    // Without a display the line on standard error is all, as for any
    // refusal; a platform that shows nothing would leave a box nobody closes.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if ((qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        || platform == "offscreen" || platform == "minimal")
        return false;
    WindowedApplication application(argc, argv);
    const QString how = tr("成績總覽讀取設定的成績。請在 %1（整間電腦教室）或 %2（這個使用者）寫一行 "
                           "results=成績檔或 PostgreSQL 網址，例如 results=/srv/exam/class-3a.csv；"
                           "詳見 man kestrand 的 CONFIGURATION FILES。")
                            .arg(systemConfigurationFile(), userConfigurationFile());
    QMessageBox* box = openFatalReport(nullptr, refusal + u"\n\n"_s + how);
    QObject::connect(box, &QMessageBox::finished, qApp, [] { QCoreApplication::exit(0); });
    application.finish(QApplication::exec());
    return true;
}

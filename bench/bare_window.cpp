// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The start-up baseline: the least a maximized Qt 6 window showing one line
// of Traditional Chinese costs. One widget, no layout, one line drawn at
// 18 pt in a face with Traditional Chinese glyphs. Prints nothing; closing
// the window ends it. Run by startup_probe (see README.md).

#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace {

class BareWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QFont font(QStringLiteral("Noto Serif CJK TC"));
        font.setPointSize(18);
        painter.setFont(font);
        painter.drawText(20, 60, QStringLiteral("中文打字測驗，一分鐘能打幾個字？"));
    }
};

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    BareWindow window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.showMaximized();
    return app.exec();
}

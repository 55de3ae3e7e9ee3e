// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "exam/exam.h"
#include "window/exam_window.h"
#include "window/fonts.h"
#include "window/sound_beeper.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The design's face for everything, at the size the platform gives: a
    // line edit lays out its first, empty, text in the application's font
    // before it takes the window's, and would open a face of its own for it.
    QApplication::setFont(designFont(QApplication::font().pointSizeF()));
    // The program ends when the window says so, with its status; not because
    // its last window closed.
    QApplication::setQuitOnLastWindowClosed(false);

    // The passage lies beside the program.
    exam::Exam exam(QCoreApplication::applicationDirPath() + QStringLiteral("/data.txt"));
    SoundBeeper beeper;
    ExamWindow window(exam, beeper);
    QObject::connect(&window, &ExamWindow::ended, &app, &QCoreApplication::exit);
    window.showMaximized();
    return app.exec();
}

// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QGuiApplication>

// What `work` returns, run in a GUI application on Qt's offscreen platform,
// which needs no display, whatever platform the environment names: the
// fonts are asked and drawn there. A QApplication where widgets draw.
// `program` is the program's argv[0].
template <typename Application = QGuiApplication, typename Work>
int runOffscreen(char* program, Work work)
{
    char platformOption[] = "-platform";
    char offscreenPlatform[] = "offscreen";
    char* arguments[] = {program, platformOption, offscreenPlatform, nullptr};
    int count = 3;
    const Application app(count, arguments);
    return work();
}

// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAbstractNativeEventFilter>

// On X11 another client may destroy one of the program's windows
// (XDestroyWindow, as some tools and broken window managers do); Qt is not
// told, and the program would run on with nothing on screen. Installed on the
// application, this closes the widget whose window another client destroyed,
// as its close button would: the exam window's close ends the program, its
// exam recorded.
class DestroyedWindowFilter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
};

// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <functional>

// What decides, before the application exists, which platform Qt will use
// and which input method the user runs.
struct InputMethodEnvironment {
    QByteArray imModule;             // QT_IM_MODULE
    QByteArray platformArgument;     // the value of -platform on the command line
    QByteArray qpaPlatform;          // QT_QPA_PLATFORM
    bool waylandDisplaySet = false;  // WAYLAND_DISPLAY is set (even empty)
    QByteArray sessionType;          // XDG_SESSION_TYPE
    QByteArray xModifiers;           // XMODIFIERS
};

// Whether Qt 6.4 will try Wayland first: the first entry of -platform, else of
// QT_QPA_PLATFORM, names a Wayland plugin; with neither, Qt tries Wayland
// first when WAYLAND_DISPLAY is set or XDG_SESSION_TYPE is "wayland".
bool waylandFirst(const InputMethodEnvironment& environment);

// The Qt input-context plugin ("ibus" or "fcitx") to load where Qt would load
// none, or an empty array. Qt 6.4's Wayland client has no text-input v3, the
// only input-method protocol sway and GNOME offer, so on Wayland without
// QT_IM_MODULE no Chinese can be typed. A QT_IM_MODULE the user set is kept.
// XMODIFIERS names the input method; failing that, the one whose name is on
// the session bus: Fcitx 5 first, as it also owns IBus's name for IBus clients.
QByteArray chosenInputMethod(const InputMethodEnvironment& environment,
                             const std::function<bool(const QString& busName)>& onSessionBus);

// The value of the last -platform (or --platform) option Qt would read from
// the command line, or an empty array.
QByteArray platformArgument(const QByteArrayList& arguments);

// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/input_method_choice.h"

using namespace Qt::StringLiterals;

namespace {

// "fcitx" for @im=fcitx and @im=fcitx5, "ibus" for @im=ibus, else empty.
QByteArray fromXModifiers(const QByteArray& xModifiers)
{
    const qsizetype at = xModifiers.indexOf("@im=");
    if (at < 0)
        return {};
    const qsizetype start = at + 4;
    // The name ends at the next '@': in "@im=fcitx5@x=y" start is 4 and end is 10, so six
    // characters are taken. With no further '@', a length of -1 takes the rest.
    const qsizetype end = xModifiers.indexOf('@', start);
    const QByteArray name = xModifiers.mid(start, end < 0 ? -1 : end - start).trimmed().toLower();
    if (name == "ibus")
        return "ibus"_ba;
    if (name == "fcitx" || name == "fcitx5")
        return "fcitx"_ba;
    return {};
}

}  // namespace

bool waylandFirst(const InputMethodEnvironment& environment)
{
    const QByteArray& named =
        !environment.platformArgument.isEmpty() ? environment.platformArgument : environment.qpaPlatform;
    // Testing the start is enough to judge the first entry: "wayland;xcb" gives true,
    // "xcb;wayland" false.
    if (!named.isEmpty())
        return named.startsWith("wayland");
    return environment.waylandDisplaySet || environment.sessionType == "wayland";
}

QByteArray chosenInputMethod(const InputMethodEnvironment& environment,
                             const std::function<bool(const QString& busName)>& onSessionBus)
{
    if (!environment.imModule.isEmpty() || !waylandFirst(environment))
        return {};
    // A name that fromXModifiers does not know comes back empty, so the bus is still asked.
    if (const QByteArray named = fromXModifiers(environment.xModifiers); !named.isEmpty())
        return named;
    if (onSessionBus(u"org.fcitx.Fcitx5"_s))
        return "fcitx"_ba;
    if (onSessionBus(u"org.freedesktop.IBus"_s))
        return "ibus"_ba;
    return {};
}

QByteArray platformArgument(const QByteArrayList& arguments)
{
    QByteArray value;
    // Element 0 is the program. Stopping one short of the end means a trailing -platform, which
    // has no value, is ignored and an earlier value stands.
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        // The increment steps over the value, so it is not itself taken for an option.
        if (arguments[i] == "-platform" || arguments[i] == "--platform")
            value = arguments[++i];
    }
    return value;
}

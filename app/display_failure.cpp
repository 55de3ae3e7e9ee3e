// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/display_failure.h"

#include "app/program_lines.h"

#include <QList>
#include <QMutex>
#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

// What the handler needs, which a plain function pointer cannot carry.
struct Watch {
    QMutex mutex;
    QtMessageHandler previous = nullptr;
    QList<HeldMessage> held;
};

Watch& watch()
{
    static Watch instance;
    return instance;
}

// The fatal message Qt 6 ends the program with when no platform plugin
// could connect; each plugin has said why before it, on its own category.
bool noPlatform(const QString& text) { return text.contains("no Qt platform plugin could be initialized"_L1); }

[[noreturn]] void sayNoDisplay(const QList<HeldMessage>& held)
{
    static const QRegularExpression pluginName(uR"re(platform plugin "([^"]+)")re"_s);
    QStringList platforms;
    QStringList reasons;
    for (const HeldMessage& message : held) {
        if (message.category == "qt.qpa.plugin") {
            if (const QRegularExpressionMatch match = pluginName.match(message.text); match.hasMatch())
                platforms << match.captured(1);
        } else if (!reasons.contains(message.text.trimmed())) {
            // Each plugin says why on a category of its own, or on none.
            reasons << message.text.trimmed();
        }
    }
    printLine(stderr, DisplayFailure::text(platforms, reasons));
    std::fflush(stderr);
    // Nothing is made yet that needs ending, and the half-made application
    // must not be destroyed.
    std::_Exit(2);
}

void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    Watch& state = watch();
    const QMutexLocker lock(&state.mutex);
    if (type == QtFatalMsg && noPlatform(text))
        sayNoDisplay(state.held);
    if (type == QtFatalMsg) {
        state.previous(type, context, text);
        return;
    }
    state.held.append({type, QByteArray(context.category), text});
}

// A variable's value as the line shows it, quoted, or that it is unset.
QString variable(const char* name)
{
    if (!qEnvironmentVariableIsSet(name))
        return u"%1 unset"_s.arg(QLatin1StringView(name));
    return u"%1=\"%2\""_s.arg(QLatin1StringView(name), qEnvironmentVariable(name));
}

}  // namespace

DisplayFailure::DisplayFailure()
{
    Watch& state = watch();
    const QMutexLocker lock(&state.mutex);
    state.held.clear();
    state.previous = qInstallMessageHandler(handle);
}

DisplayFailure::~DisplayFailure()
{
    Watch& state = watch();
    QList<HeldMessage> held;
    QtMessageHandler previous = nullptr;
    {
        const QMutexLocker lock(&state.mutex);
        qInstallMessageHandler(state.previous);
        previous = state.previous;
        held.swap(state.held);
    }
    for (const HeldMessage& message : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        previous(message.type, context, message.text);
    }
}

QString DisplayFailure::text(const QStringList& platforms, const QStringList& reasons)
{
    QString tried = platforms.isEmpty() ? u"no platform"_s : platforms.join(", "_L1);
    if (!reasons.isEmpty())
        tried += u": "_s + reasons.join("; "_L1);
    return u"no display to open the window on (tried %1; %2, %3) (沒有可用的顯示器，無法開啟視窗)"_s.arg(
        tried, variable("DISPLAY"), variable("WAYLAND_DISPLAY"));
}

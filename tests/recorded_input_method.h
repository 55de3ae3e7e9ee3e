// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the program asked of the input method, as the recording input context
// (input_context/, chosen with QT_IM_MODULE=recording) noted it.

#include <QGuiApplication>
#include <QStringList>
#include <QVariant>

#include <private/qguiapplication_p.h>
#include <qpa/qplatforminputcontext.h>
#include <qpa/qplatformintegration.h>

namespace recorded {

inline QObject* inputContext()
{
    QObject* context = QGuiApplicationPrivate::platformIntegration()->inputContext();
    if (!context || !context->property("calls").isValid())
        qFatal("the recording input context is not loaded: run with QT_IM_MODULE=recording and QT_PLUGIN_PATH");
    return context;
}

// Every call since the last clear(): "reset", "commit", "update ImEnabled ...", "focus CLASS".
inline QStringList calls() { return inputContext()->property("calls").toStringList(); }

inline void clear() { QMetaObject::invokeMethod(inputContext(), "clearCalls"); }

inline qsizetype count(const QString& call) { return calls().count(call); }

}  // namespace recorded

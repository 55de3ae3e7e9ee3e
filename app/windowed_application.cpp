// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/windowed_application.h"

#include "app/display_failure.h"
#include "app/input_method_choice.h"
#include "app/program_lines.h"
#include "app/qt_translation.h"
#include "fonts/fonts.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QWidget>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// Whether `name` has an owner on the session bus, asked on a connection of
// its own: there is no application yet, and none must be needed later.
bool onSessionBus(const QString& name)
{
    const QString connectionName = u"kestrand-input-method-probe"_s;
    bool owned = false;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
        if (bus.isConnected()) {
            QDBusMessage call = QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s,
                                                               u"org.freedesktop.DBus"_s, u"NameHasOwner"_s);
            call << name;
            // A bus that does not answer must not hold up the start for long.
            const QDBusMessage reply = bus.call(call, QDBus::Block, 2000);
            owned = reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
        }
    }
    QDBusConnection::disconnectFromBus(connectionName);
    return owned;
}

// Qt reads QT_IM_MODULE when the application is made, so the choice is made
// before.
void chooseInputMethod(int argc, char* argv[])
{
    QByteArrayList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QByteArray(argv[i]);
    InputMethodEnvironment environment;
    environment.imModule = qgetenv("QT_IM_MODULE");
    environment.platformArgument = platformArgument(arguments);
    environment.qpaPlatform = qgetenv("QT_QPA_PLATFORM");
    environment.waylandDisplaySet = qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
    environment.sessionType = qgetenv("XDG_SESSION_TYPE");
    environment.xModifiers = qgetenv("XMODIFIERS");
    if (const QByteArray module = chosenInputMethod(environment, onSessionBus); !module.isEmpty())
        qputenv("QT_IM_MODULE", module);
}

}  // namespace

WindowedApplication::WindowedApplication(int argc, char* argv[]) : arguments_(argv, argv + argc)
{
    for (std::size_t i = 1; i < arguments_.size(); ++i) {
        if (std::strcmp(arguments_[i], "--") == 0) {
            arguments_.resize(i);
            break;
        }
    }
    argumentCount_ = int(arguments_.size());
    arguments_.push_back(nullptr);

    chooseInputMethod(argumentCount_, arguments_.data());
    {
        const DisplayFailure displayFailure;
        application_.emplace(argumentCount_, arguments_.data());
    }
    // The design's face for everything, at the size the platform gives: a
    // line edit lays out its first, empty, text in the application's font
    // before it takes the window's, and would open a face of its own for it.
    QApplication::setFont(designFont(QApplication::font().pointSizeF()));
    if (!installQtTranslation(qtWords_))
        printLine(stderr, u"cannot load Qt's translation %1: Qt's own buttons and dialogs are in English "
                          u"(無法載入 Qt 的中文翻譯 %1；請安裝 qt6-translations-l10n)"_s.arg(qtTranslationFile()));
    terminations_.emplace();
    application_->installNativeEventFilter(&destroyedWindows_);
}

int WindowedApplication::finish(int status)
{
    terminations_->endByTaken();
    return status;
}

int WindowedApplication::showUntilClosed(QWidget& window)
{
    QObject::connect(&*terminations_, &TerminationSignals::received, &window, &QWidget::close);
    window.showMaximized();
    return finish(QApplication::exec());
}

// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/announcer.h"

#include <QAccessibleWidget>

namespace {

// Qt offers every object to its installed factories, so null here leaves other classes to the
// rest. The widget check makes the static_cast valid.
QAccessibleInterface* notification(const QString& className, QObject* object)
{
    if (className == QLatin1String(Announcer::staticMetaObject.className()) && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    return nullptr;
}

}  // namespace

Announcer::Announcer(QWidget* parent) : QWidget(parent)
{
    // A static's initialiser runs once, so further announcers don't install the factory again.
    static const bool installed = (QAccessible::installFactory(notification), true);
    Q_UNUSED(installed);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(0, 0);
    hide();

    delay_.setSingleShot(true);
    connect(&delay_, &QTimer::timeout, this, [this] {
        // A screen reader hears the change to showing, not the name.
        hide();
        // Set while hidden, so the new name is already in place when the object shows.
        setAccessibleName(line_);
        show();
    });
}

void Announcer::announce(const QString& line, std::chrono::milliseconds delay)
{
    line_ = line;
    // Starting a running timer restarts it: of two calls within the delay, only the later line is
    // announced.
    delay_.start(delay);
}

void Announcer::withdraw()
{
    delay_.stop();
    hide();
}

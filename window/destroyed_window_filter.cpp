// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/destroyed_window_filter.h"

#include <QApplication>
#include <QWidget>

#include <xcb/xcb.h>

bool DestroyedWindowFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY)
        return false;
    const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
    // A window Qt destroys itself is no longer its widget's by the time the
    // server tells of it: only a widget still holding the window lost it to
    // someone else. internalWinId(), unlike winId(), makes no window.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->internalWinId() == destroyed->window) {
            QMetaObject::invokeMethod(widget, &QWidget::close, Qt::QueuedConnection);
            break;
        }
    }
    return false;
}

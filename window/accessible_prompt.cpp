// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/accessible_prompt.h"

#include "window/prompt_row.h"

AccessiblePrompt::AccessiblePrompt(PromptRow* row, int column) : row_(row), column_(column) {}

bool AccessiblePrompt::isValid() const { return row_ != nullptr; }

// None of its own: Qt would take the object's interface to be this one.
QObject* AccessiblePrompt::object() const { return nullptr; }

QWindow* AccessiblePrompt::window() const
{
    QAccessibleInterface* row = rowInterface();
    return row ? row->window() : nullptr;
}

QAccessibleInterface* AccessiblePrompt::childAt(int, int) const { return nullptr; }

QAccessibleInterface* AccessiblePrompt::parent() const { return rowInterface(); }

QAccessibleInterface* AccessiblePrompt::child(int) const { return nullptr; }

int AccessiblePrompt::childCount() const { return 0; }

int AccessiblePrompt::indexOfChild(const QAccessibleInterface*) const { return -1; }

QString AccessiblePrompt::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && row_)
        return row_->text(column_);
    return QString();
}

void AccessiblePrompt::setText(QAccessible::Text, const QString&) {}

QRect AccessiblePrompt::rect() const
{
    if (!row_)
        return QRect();
    const QRect box = row_->promptRect(column_);
    return QRect(row_->mapToGlobal(box.topLeft()), box.size());
}

QAccessible::Role AccessiblePrompt::role() const { return QAccessible::StaticText; }

QAccessible::State AccessiblePrompt::state() const
{
    QAccessibleInterface* row = rowInterface();
    QAccessible::State state = row ? row->state() : QAccessible::State();
    // As Qt's label: text to read, none to write.
    state.readOnly = true;
    return state;
}

QColor AccessiblePrompt::foregroundColor() const
{
    return row_ ? row_->palette().color(QPalette::WindowText) : QColor();
}

QColor AccessiblePrompt::backgroundColor() const { return row_ ? row_->palette().color(QPalette::Window) : QColor(); }

void* AccessiblePrompt::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    if (t == QAccessible::ImageInterface)
        return static_cast<QAccessibleImageInterface*>(this);
    return nullptr;
}

QStringList AccessiblePrompt::actionNames() const { return {}; }

void AccessiblePrompt::doAction(const QString&) {}

QStringList AccessiblePrompt::keyBindingsForAction(const QString&) const { return {}; }

QString AccessiblePrompt::imageDescription() const { return QString(); }

QSize AccessiblePrompt::imageSize() const { return QSize(0, 0); }

QPoint AccessiblePrompt::imagePosition() const { return QPoint(); }

QAccessibleInterface* AccessiblePrompt::rowInterface() const
{
    return row_ ? QAccessible::queryAccessibleInterface(row_.data()) : nullptr;
}

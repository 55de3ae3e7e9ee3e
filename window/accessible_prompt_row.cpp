// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/accessible_prompt_row.h"

#include "window/accessible_prompt.h"

namespace {

QAccessibleInterface* create(const QString& className, QObject* object)
{
    if (className == QLatin1String(PromptRow::staticMetaObject.className()))
        return new AccessiblePromptRow(static_cast<PromptRow*>(object));
    return nullptr;
}

}  // namespace

AccessiblePromptRow::AccessiblePromptRow(PromptRow* row) : QAccessibleWidget(row) {}

AccessiblePromptRow::~AccessiblePromptRow()
{
    // Qt deletes an interface once only: one it deleted already, at its
    // exit, is skipped.
    for (const QAccessible::Id id : prompts_) {
        if (id != 0)
            QAccessible::deleteAccessibleInterface(id);
    }
}

void AccessiblePromptRow::install()
{
    static const bool installed = (QAccessible::installFactory(create), true);
    Q_UNUSED(installed);
}

PromptRow* AccessiblePromptRow::row() const { return static_cast<PromptRow*>(widget()); }

int AccessiblePromptRow::childCount() const { return PromptRow::prompts; }

QAccessibleInterface* AccessiblePromptRow::child(int index) const
{
    if (index < 0 || index >= PromptRow::prompts)
        return nullptr;
    if (prompts_[index] == 0)
        prompts_[index] = QAccessible::registerAccessibleInterface(new AccessiblePrompt(row(), index));
    return QAccessible::accessibleInterface(prompts_[index]);
}

int AccessiblePromptRow::indexOfChild(const QAccessibleInterface* child) const
{
    for (int index = 0; index < PromptRow::prompts; ++index) {
        if (prompts_[index] != 0 && QAccessible::accessibleInterface(prompts_[index]) == child)
            return index;
    }
    return -1;
}

QAccessibleInterface* AccessiblePromptRow::childAt(int x, int y) const
{
    const QPoint at = row()->mapFromGlobal(QPoint(x, y));
    for (int index = 0; index < PromptRow::prompts; ++index) {
        if (row()->promptRect(index).contains(at))
            return child(index);
    }
    return nullptr;
}

// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAccessibleInterface>
#include <QPointer>

class PromptRow;

// One prompt of a row, to a screen reader exactly what Qt's interface of a
// plain-text label without a buddy says: a static text named by the
// prompt's text, with no description, actions or relations, and the image
// part of a label without a picture; read-only, its state otherwise, its
// window and colours the row's, its place the prompt's box on the screen.
class AccessiblePrompt final : public QAccessibleInterface,
                               public QAccessibleActionInterface,
                               public QAccessibleImageInterface {
public:
    AccessiblePrompt(PromptRow* row, int column);

    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QColor foregroundColor() const override;
    QColor backgroundColor() const override;
    void* interface_cast(QAccessible::InterfaceType t) override;

    // QAccessibleActionInterface: a label has none.
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

    // QAccessibleImageInterface: a label showing text, no picture.
    QString imageDescription() const override;
    QSize imageSize() const override;
    QPoint imagePosition() const override;

private:
    QAccessibleInterface* rowInterface() const;

    QPointer<PromptRow> row_;
    int column_;
};

// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAccessibleWidget>
#include <QTextBoundaryFinder>

class QLineEdit;

// What a screen reader (an assistive technology, through Qt's accessibility
// bridge) sees of an answer cell and of the window's read-only boxes: every
// read as Qt's own line edit interface answers it (the name, role, state,
// text, caret, selection and geometry), and no write. An answer is typed, so
// an editable-text call (set, insert, delete, cut, paste, or a value set)
// changes nothing; on an answer cell the cell's handler is told of it. The
// interface keeps its editable-text part, so that each attempt reaches here
// and is told of, and a screen reader still finds the cell editable.
//
// A line edit that takes text (the sign-in dialog's name) keeps Qt's own
// interface: a screen-reader user may type into it through the bridge.
class AccessibleLineEdit final : public QAccessibleWidget,
                                 public QAccessibleTextInterface,
                                 public QAccessibleEditableTextInterface {
public:
    explicit AccessibleLineEdit(QLineEdit* lineEdit);

    // Has Qt make this interface for every answer cell, and for every line
    // edit read-only when first asked for, from now on; once for the program.
    static void install();

    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType t) override;

    // QAccessibleTextInterface
    void addSelection(int startOffset, int endOffset) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;
    int cursorPosition() const override;
    QRect characterRect(int offset) const override;
    int selectionCount() const override;
    int offsetAtPoint(const QPoint& point) const override;
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                             int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                            int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    void removeSelection(int selectionIndex) override;
    void setCursorPosition(int position) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int characterCount() const override;
    void scrollToSubstring(int startIndex, int endIndex) override;

    // QAccessibleEditableTextInterface: each refused.
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    QLineEdit* lineEdit() const;
    void refuse();
    QString itemAt(int offset, QTextBoundaryFinder::BoundaryType type, int* startOffset, int* endOffset) const;
};

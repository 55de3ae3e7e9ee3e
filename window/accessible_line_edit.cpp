// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/accessible_line_edit.h"

#include "window/answer_cell.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QTextLayout>

#include <algorithm>

namespace {

// Qt asks the installed factories for each class of the object in turn, the
// most derived first, the last installed first: an answer cell is asked for
// as AnswerCell, a plain line edit as QLineEdit, before Qt's own.
QAccessibleInterface* create(const QString& className, QObject* object)
{
    if (className == QLatin1String(AnswerCell::staticMetaObject.className()))
        return new AccessibleLineEdit(static_cast<AnswerCell*>(object));
    if (className == QLatin1String("QLineEdit")) {
        auto* lineEdit = static_cast<QLineEdit*>(object);
        if (lineEdit->isReadOnly())
            return new AccessibleLineEdit(lineEdit);
    }
    return nullptr;
}

// Where the caret stands before the character at `offset`, as the line
// edit lays its text out: one line in the line edit's font, from its left.
int cursorToX(const QLineEdit* lineEdit, int offset)
{
    QTextLayout layout(lineEdit->displayText(), lineEdit->font());
    QTextOption option = layout.textOption();
    option.setTextDirection(lineEdit->layoutDirection());
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    return int(layout.lineAt(0).cursorToX(offset));
}

}  // namespace

AccessibleLineEdit::AccessibleLineEdit(QLineEdit* lineEdit) : QAccessibleWidget(lineEdit, QAccessible::EditableText)
{
    addControllingSignal(QStringLiteral("textChanged(const QString&)"));
    addControllingSignal(QStringLiteral("returnPressed()"));
}

void AccessibleLineEdit::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(create);
        return true;
    }();
    Q_UNUSED(installed);
}

QLineEdit* AccessibleLineEdit::lineEdit() const { return static_cast<QLineEdit*>(object()); }

void AccessibleLineEdit::refuse()
{
    if (auto* cell = qobject_cast<AnswerCell*>(object()))
        cell->refuseAccessibleWrite();
}

QString AccessibleLineEdit::text(QAccessible::Text t) const
{
    QString str;
    if (t == QAccessible::Value) {
        if (lineEdit()->echoMode() == QLineEdit::Normal)
            str = lineEdit()->text();
        else if (lineEdit()->echoMode() != QLineEdit::NoEcho)
            str = QString(lineEdit()->text().size(), u'*');
    }
    if (str.isEmpty())
        str = QAccessibleWidget::text(t);
    return str;
}

void AccessibleLineEdit::setText(QAccessible::Text t, const QString& text)
{
    if (t != QAccessible::Value) {
        QAccessibleWidget::setText(t, text);
        return;
    }
    refuse();
}

QAccessible::State AccessibleLineEdit::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    const QLineEdit* edit = lineEdit();
    // Editable even when read-only, as Qt 6.4's own has it.
    state.editable = true;
    if (edit->isReadOnly())
        state.readOnly = true;
    if (edit->echoMode() != QLineEdit::Normal)
        state.passwordEdit = true;
    state.selectableText = true;
    return state;
}

void* AccessibleLineEdit::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (t == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

void AccessibleLineEdit::addSelection(int startOffset, int endOffset) { setSelection(0, startOffset, endOffset); }

QString AccessibleLineEdit::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = offset;
    return QString();
}

int AccessibleLineEdit::cursorPosition() const { return lineEdit()->cursorPosition(); }

QRect AccessibleLineEdit::characterRect(int offset) const
{
    const int x = cursorToX(lineEdit(), offset);
    const int y = lineEdit()->textMargins().top();
    const QFontMetrics metrics(lineEdit()->font());
    const QString character = text(offset, offset + 1);
    if (character.isEmpty())
        return QRect();
    QRect rect(x, y, metrics.horizontalAdvance(character), metrics.height());
    rect.moveTo(lineEdit()->mapToGlobal(rect.topLeft()));
    return rect;
}

int AccessibleLineEdit::selectionCount() const { return lineEdit()->hasSelectedText() ? 1 : 0; }

int AccessibleLineEdit::offsetAtPoint(const QPoint& point) const
{
    return lineEdit()->cursorPositionAt(lineEdit()->mapFromGlobal(point));
}

void AccessibleLineEdit::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0)
        return;
    *startOffset = lineEdit()->selectionStart();
    *endOffset = *startOffset + int(lineEdit()->selectedText().size());
}

QString AccessibleLineEdit::text(int startOffset, int endOffset) const
{
    if (startOffset > endOffset || lineEdit()->echoMode() != QLineEdit::Normal)
        return QString();
    return lineEdit()->text().mid(startOffset, endOffset - startOffset);
}

QString AccessibleLineEdit::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                             int* endOffset) const
{
    if (lineEdit()->echoMode() != QLineEdit::Normal) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    if (offset == -2)
        offset = cursorPosition();
    return QAccessibleTextInterface::textBeforeOffset(offset, boundaryType, startOffset, endOffset);
}

QString AccessibleLineEdit::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                            int* endOffset) const
{
    if (lineEdit()->echoMode() != QLineEdit::Normal) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    if (offset == -2)
        offset = cursorPosition();
    return QAccessibleTextInterface::textAfterOffset(offset, boundaryType, startOffset, endOffset);
}

QString AccessibleLineEdit::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                         int* endOffset) const
{
    if (lineEdit()->echoMode() != QLineEdit::Normal) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    if (offset == -2)
        offset = cursorPosition();
    if (boundaryType == QAccessible::WordBoundary || boundaryType == QAccessible::SentenceBoundary)
        return itemAt(offset,
                      boundaryType == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                                : QTextBoundaryFinder::Sentence,
                      startOffset, endOffset);
    return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);
}

// Qt's own read of the word or sentence at an offset walks on to the next
// start or end of an item until it finds one, and never returns where the
// text has none ahead (a Chinese character's word, the sentence at a text's
// end): a screen reader asking would freeze the exam. The same walk, ended
// at the text's ends.
QString AccessibleLineEdit::itemAt(int offset, QTextBoundaryFinder::BoundaryType type, int* startOffset,
                                   int* endOffset) const
{
    const QString text = lineEdit()->text();
    const int length = int(text.size());
    if (offset < 0 || offset > length) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    constexpr auto item = QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem;
    QTextBoundaryFinder finder(type, text);
    finder.setPosition(offset);
    int start = offset;
    while (start > 0 && !(finder.boundaryReasons() & item))
        start = std::max(int(finder.toPreviousBoundary()), 0);
    finder.setPosition(start);
    int end = start;
    do
        end = finder.toNextBoundary();
    while (end >= 0 && end < length && !(finder.boundaryReasons() & item));
    if (end < 0)
        end = length;
    *startOffset = start;
    *endOffset = end;
    return text.mid(start, end - start);
}

void AccessibleLineEdit::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        lineEdit()->deselect();
}

void AccessibleLineEdit::setCursorPosition(int position) { lineEdit()->setCursorPosition(position); }

void AccessibleLineEdit::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        lineEdit()->setSelection(startOffset, endOffset - startOffset);
}

int AccessibleLineEdit::characterCount() const { return int(lineEdit()->text().size()); }

void AccessibleLineEdit::scrollToSubstring(int startIndex, int endIndex)
{
    lineEdit()->setCursorPosition(endIndex);
    lineEdit()->setCursorPosition(startIndex);
}

void AccessibleLineEdit::deleteText(int, int) { refuse(); }

void AccessibleLineEdit::insertText(int, const QString&) { refuse(); }

void AccessibleLineEdit::replaceText(int, int, const QString&) { refuse(); }

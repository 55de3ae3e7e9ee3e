#pragma once

#include <QInputMethodEvent>
#include <QLineEdit>

namespace window {

class Form1;

// One answer cell, `ans`(index). Locked means read-only: the cell still takes
// the focus and raises its key events, and the program's own writes succeed,
// but it takes no input-method text.
//
// The cell hands its keys, input-method events and clicks to the window,
// which runs the key rules and then calls back the QLineEdit handling below
// in whichever cell the rules say.
class AnswerBox : public QLineEdit {
    Q_OBJECT
public:
    AnswerBox(qint16 index, Form1& form);

    qint16 index() const { return index_; }
    bool composing() const { return !preedit_.isEmpty(); }

    // Replaces the text without resetting the input method (QLineEdit::setText
    // does, and IBus may then drop the next key). Works while locked.
    void replaceText(const QString& text);
    // Inserts committed text at the caret, as the input method would;
    // nothing when locked.
    void insertCommitted(const QString& text);
    // Removes the text an input method commit replaces, relative to the caret.
    void removeReplaced(int start, int length);
    // Shows (or, with an empty text, clears) the composition in this cell.
    void showPreedit(const QString& text, const QList<QInputMethodEvent::Attribute>& attributes = {});
    // QLineEdit's ordinary handling of a key.
    void editKey(QKeyEvent* event);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    Form1& form_;
    qint16 index_;
    QString preedit_;  // the composition shown here, never part of text()
};

} // namespace window

#include "exam/board.h"

// The cursor moves between cells without the mouse. The hooks never swallow a
// key: they move the focus and change texts around the key's own handling,
// which still happens in cell Index afterwards. Locked cells run them too.

namespace exam {

void Board::ans_KeyDown(qint16 Index, qint16 KeyCode, qint16 /*Shift: modifiers make no difference*/)
{
    const qint16 k = Index;
    if (KeyCode == key::right && k + 1 <= lastCell)
        window_.focusAnswer(k + 1);
    if (KeyCode == key::left && k - 1 >= 0)
        window_.focusAnswer(k - 1);
    if (KeyCode == key::down && k + columnCount <= lastCell)
        window_.focusAnswer(k + columnCount);
    if (KeyCode == key::up && k - columnCount >= 0)
        window_.focusAnswer(k - columnCount);
    if (KeyCode == key::space && k + 1 <= lastCell)
        window_.focusAnswer(k + 1);
}

void Board::ans_KeyPress(qint16 Index, char16_t KeyAscii)
{
    const qint16 k = Index;
    // A lone space marks a skipped cell; anything typed there replaces it.
    if (window_.answerText(k) == u" ")
        window_.setAnswerText(k, QString());

    if (KeyAscii == key::backspace) {
        if (window_.answerText(k).isEmpty() && k - 1 >= 0) {
            window_.focusAnswer(k - 1);
            window_.setAnswerText(k - 1, QString());
        }
    } else if (KeyAscii == key::space) {
        if (k + 1 <= lastCell)
            window_.focusAnswer(k + 1);
    } else if (window_.answerText(k).size() > 1) {
        // Lengths are read before the character goes in: a third character
        // starts the cell afresh and the focus stays.
        window_.setAnswerText(k, QString());
    } else if (k + 1 <= lastCell) {
        window_.focusAnswer(k + 1);
    }
}

} // namespace exam

/*
 * Clears answer and prompt in all 150 cells, leaving each answer locked.
 */
#include "exam/board.h"

namespace exam {

void Board::Form_Load()
{
    for (qint16 k = 0; k < cellCount; ++k) {
        window_.setAnswerText(k, QString());
        window_.setPrompt(k, QString());
        window_.setAnswerLocked(k, true);
    }
}

} // namespace exam

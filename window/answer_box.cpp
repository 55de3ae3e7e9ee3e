#include "window/answer_box.h"

namespace window {

AnswerBox::AnswerBox(qint16 index, QWidget* parent)
    : QLineEdit(parent), index_(index)
{
}

} // namespace window

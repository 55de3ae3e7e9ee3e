#pragma once

#include <QLineEdit>

namespace window {

// One answer cell, `ans`(index). Locked means read-only: the cell still takes
// the focus and raises its key events, and the program's own writes succeed.
class AnswerBox : public QLineEdit {
    Q_OBJECT
public:
    AnswerBox(qint16 index, QWidget* parent);

    qint16 index() const { return index_; }

private:
    qint16 index_;
};

} // namespace window

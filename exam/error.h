#pragma once

#include <QString>
#include <stdexcept>

namespace exam {

// An error that ends the program: the window shows `message` in its fatal
// error report. Handlers throw it; the window catches it at the event-loop
// boundary, so nothing escapes into Qt.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}

    const QString& message() const noexcept { return message_; }

private:
    QString message_;
};

} // namespace exam

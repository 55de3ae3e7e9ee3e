#pragma once

#include <QString>

class QWidget;

namespace window {

// Shows `message` in a modal box over `parent`; returns when the user has
// read it. The caller then ends the program.
void showFatalReport(QWidget* parent, const QString& message);

} // namespace window

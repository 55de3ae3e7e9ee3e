#include "window/form1.h"

#include <QApplication>

#include <optional>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The program ends when Form1 says so, with its status; not because its
    // last window closed.
    QApplication::setQuitOnLastWindowClosed(false);
    window::Form1 form;
    if (const std::optional<int> status = form.exitStatus())
        return *status;  // ended while the window was made
    form.showMaximized();
    const int loopStatus = app.exec();
    return form.exitStatus().value_or(loopStatus);
}

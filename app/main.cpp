#include "window/form1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    window::Form1 form;
    form.showMaximized();
    return app.exec();
}

#pragma once

#include "window/form1.h"

#include <QStringList>

// The real window, with its program directory where the test says and its
// fatal report recorded instead of shown (the program does not end).
class RecordingForm1 : public window::Form1 {
public:
    using Form1::Form1;

    QString directory;
    QStringList reports;
    bool timerOnAtReport = false;  // whether `Timer` still ran as a report came

    QString programDirectory() const override { return directory; }

protected:
    void reportFatal(const QString& message) override
    {
        timerOnAtReport = Timer.isActive();
        reports << message;
    }
};

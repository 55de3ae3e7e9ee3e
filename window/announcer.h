// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QTimer>
#include <QWidget>

#include <chrono>

// Has a screen reader say a line wherever the keyboard focus is, without
// moving it: an object of the notification role, named by the line, that
// becomes showing. Qt 6.4 has no announcement event and no live regions;
// Orca speaks a notification as it shows (and a name or description change
// only of the focused object, which Qt 6.4 sends without the new text). It
// draws nothing and takes no input.
class Announcer : public QWidget {
    Q_OBJECT
public:
    explicit Announcer(QWidget* parent);

    // Shows anew, named `line`, once `delay` has passed.
    void announce(const QString& line, std::chrono::milliseconds delay);
    // Hidden, and an announcement still to come called off.
    void withdraw();

private:
    QTimer delay_;
    QString line_;
};

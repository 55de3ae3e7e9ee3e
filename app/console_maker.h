// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QtPlugin>

#include <memory>

class QWidget;

// What the console plug-in (console.so, console/) makes for kestrand
// --invigilate, so that an exam's run maps none of it. Needs a QApplication.
class ConsoleMaker {
public:
    virtual ~ConsoleMaker() = default;

    // The invigilator's console on the sittings of the server `uri`,
    // `centre` heading its PDFs; none, `error` saying why, when the server's
    // plug-in cannot be used.
    virtual std::unique_ptr<QWidget> window(const QString& uri, const QString& centre, QString& error) = 0;
};

#define KESTRAND_CONSOLE_MAKER_IID "io.github.kestrand.ConsoleMaker/1"
Q_DECLARE_INTERFACE(ConsoleMaker, KESTRAND_CONSOLE_MAKER_IID)

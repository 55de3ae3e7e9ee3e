// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/console_maker.h"

#include <QObject>

// The console plug-in (console.so): the invigilator's window from console/.
class ConsolePlugin : public QObject, public ConsoleMaker {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KESTRAND_CONSOLE_MAKER_IID FILE "plugin.json")
    Q_INTERFACES(ConsoleMaker)

public:
    std::unique_ptr<QWidget> window(const QString& uri, const QString& centre, QString& error) override;
};

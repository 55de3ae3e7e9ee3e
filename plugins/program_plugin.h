// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "plugins/plugin.h"
#include "plugins/plugin_problem.h"

#include <QObject>
#include <QString>

namespace plugins {

// One of the program's plug-ins, found where the program put it: linked into
// the running program as a static plug-in (as the tests link them), else the
// file NAME.so in plugins/ beside the program's binary, which is
// lib/kestrand/plugins/ once installed, as data.txt lies beside the binary.
// Only a plug-in of this version of the program that offers the interface
// asked for is loaded, and it stays loaded; anything else is refused, naming
// the file and why. Needs no application object.
class ProgramPlugin {
public:
    explicit ProgramPlugin(Plugin plugin, QString folder = programFolder());

    // plugins/ in the folder of the running binary, links resolved.
    static QString programFolder();
    // The file it is looked for in.
    QString file() const;

    // The plug-in's instance as `Interface` (declared with
    // Q_DECLARE_INTERFACE); none, `problem` saying why, when it cannot be used.
    template <typename Interface>
    Interface* instance(PluginProblem& problem) const
    {
        QObject* object = load(QString::fromLatin1(qobject_interface_iid<Interface*>()), problem);
        auto* offered = qobject_cast<Interface*>(object);
        if (object != nullptr && offered == nullptr)
            problem = foreign(QString::fromLatin1(object->metaObject()->className()));
        return offered;
    }

private:
    QObject* load(const QString& iid, PluginProblem& problem) const;
    PluginProblem foreign(const QString& offered) const;

    Plugin plugin_;
    QString folder_;
};

}  // namespace plugins

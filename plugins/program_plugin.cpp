// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "plugins/program_plugin.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QPluginLoader>
#include <QStaticPlugin>

namespace plugins {

namespace {

// The names CMake's kestrand_plugin() gives the files.
QString fileName(Plugin plugin)
{
    switch (plugin) {
    case Plugin::Postgresql:
        return QStringLiteral("postgresql.so");
    case Plugin::PrintDialog:
        return QStringLiteral("print_dialog.so");
    case Plugin::Summary:
        return QStringLiteral("summary.so");
    case Plugin::Sound:
        return QStringLiteral("sound.so");
    case Plugin::Progress:
        return QStringLiteral("progress.so");
    case Plugin::Console:
        return QStringLiteral("console.so");
    }
    return QString();
}

}  // namespace

ProgramPlugin::ProgramPlugin(Plugin plugin, QString folder) : plugin_(plugin), folder_(std::move(folder)) {}

QString ProgramPlugin::programFolder()
{
    // As Qt finds the application's folder, which it can tell only once
    // there is an application: --check-results and --summary look for
    // their plug-ins before there is one.
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath()
           + QStringLiteral("/plugins");
}

QString ProgramPlugin::file() const { return folder_ + u'/' + fileName(plugin_); }

PluginProblem ProgramPlugin::foreign(const QString& offered) const
{
    return {.plugin = plugin_, .kind = PluginProblem::Kind::Foreign, .file = file(), .detail = offered};
}

QObject* ProgramPlugin::load(const QString& iid, PluginProblem& problem) const
{
    for (const QStaticPlugin& linked : QPluginLoader::staticPlugins()) {
        if (linked.metaData().value(QLatin1String("IID")).toString() == iid)
            return linked.instance();
    }
    const QString path = file();
    const auto fail = [&](PluginProblem::Kind kind, QString detail = QString()) {
        problem = {.plugin = plugin_, .kind = kind, .file = path, .detail = std::move(detail)};
        return nullptr;
    };
    if (!QFileInfo::exists(path))
        return fail(PluginProblem::Kind::Missing);
    // The metadata is read without loading the file: a plug-in of another
    // version or another interface never runs a line of its code here.
    QPluginLoader loader(path);
    const QJsonObject metaData = loader.metaData();
    if (metaData.isEmpty())
        return fail(PluginProblem::Kind::Unloadable, loader.errorString());
    if (const QString offered = metaData.value(QLatin1String("IID")).toString(); offered != iid)
        return fail(PluginProblem::Kind::Foreign, offered);
    const QString version =
        metaData.value(QLatin1String("MetaData")).toObject().value(QLatin1String("version")).toString();
    if (version != QLatin1String(KESTRAND_VERSION))
        return fail(PluginProblem::Kind::OtherVersion, version);
    QObject* instance = loader.instance();
    if (instance == nullptr)
        return fail(PluginProblem::Kind::Unloadable, loader.errorString());
    return instance;
}

}  // namespace plugins

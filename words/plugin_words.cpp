// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "words/plugin_words.h"

// Words a plug-in and the reason it cannot be used. problem() first asks name() for the noun, then
// sets it before the file in the sentence chosen by the problem's kind; detail carries what
// differs by kind, such as why loading failed or the version found. Both switches lack a default,
// so an unlisted value ends in an empty string.
QString PluginWords::name(plugins::Plugin plugin)
{
    switch (plugin) {
    case plugins::Plugin::Postgresql:
        return tr("PostgreSQL 外掛");
    case plugins::Plugin::PrintDialog:
        return tr("列印外掛");
    case plugins::Plugin::Summary:
        return tr("成績摘要外掛");
    case plugins::Plugin::Sound:
        return tr("音效外掛");
    case plugins::Plugin::Progress:
        return tr("練習進度外掛");
    case plugins::Plugin::Console:
        return tr("監考外掛");
    }
    return QString();
}

QString PluginWords::problem(const plugins::PluginProblem& problem)
{
    using Kind = plugins::PluginProblem::Kind;
    const QString plugin = name(problem.plugin);
    switch (problem.kind) {
    case Kind::Missing:
        return tr("%1 %2 不存在，請重新安裝本程式。").arg(plugin, problem.file);
    case Kind::Unloadable:
        return tr("%1 %2 無法載入：%3").arg(plugin, problem.file, problem.detail);
    case Kind::Foreign:
        return tr("%1 %2 不是本程式的這個外掛（它提供的是 %3），請重新安裝本程式。")
            .arg(plugin, problem.file, problem.detail);
    case Kind::OtherVersion:
        // An empty detail means the plug-in's version could not be told, and 版本不明 fills the
        // brackets instead.
        return tr("%1 %2 屬於本程式的另一個版本（%3），與程式本身不合，請重新安裝本程式。")
            .arg(plugin, problem.file, problem.detail.isEmpty() ? tr("版本不明") : problem.detail);
    }
    return QString();
}

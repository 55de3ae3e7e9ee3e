// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/server_records.h"

#include "plugins/program_plugin.h"

namespace records {

// Asks ProgramPlugin for the PostgreSQL plug-in's instance; when that is null, the reason it gave
// is wrapped into `problem` with the URI, and otherwise `problem` is left as it was.
ServerRecords* ServerRecords::loaded(const QString& uri, RecordProblem& problem)
{
    plugins::PluginProblem unusable;
    ServerRecords* server = plugins::ProgramPlugin(plugins::Plugin::Postgresql).instance<ServerRecords>(unusable);
    if (server == nullptr)
        problem = {.kind = RecordProblem::Kind::NoServerPlugin, .path = uri, .plugin = unusable};
    return server;
}

}  // namespace records

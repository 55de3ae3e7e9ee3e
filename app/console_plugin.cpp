// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/console_plugin.h"

#include "console/console_window.h"
#include "records/server_records.h"
#include "records/sitting_listener.h"
#include "records/sitting_server.h"
#include "words/record_words.h"

// Loads the server's records for `uri` and builds the console window on its sittings, or returns
// null with `error` filled in.
std::unique_ptr<QWidget> ConsolePlugin::window(const QString& uri, const QString& centre, QString& error)
{
    records::RecordProblem problem;
    records::ServerRecords* server = records::ServerRecords::loaded(uri, problem);
    if (server == nullptr) {
        error = RecordWords::problem(problem);
        return nullptr;
    }
    // The window may ask for a listener after this call returns, so the lambda copies `uri`;
    // `server` is a plain pointer and must outlive the window.
    return std::make_unique<ConsoleWindow>(
        uri, server->sittings(uri), [server, uri](const QUuid& sitting) { return server->listener(uri, sitting); },
        centre);
}

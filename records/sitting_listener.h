// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/record_problem.h"
#include "records/sitting_notice.h"

#include <QObject>
#include <QString>

namespace records {

// A sitting's news as its server notifies it, on the thread that made it:
// each event notified (a start, a re-sit granted, a seat's) the moment it
// comes, and a connection lost, after which listen() makes a new one. The
// one way the console and the seats hear a sitting: what a notice names is
// then read from the server.
class SittingListener : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Connects and listens; false, `problem` saying why, when the server
    // cannot be reached.
    virtual bool listen(RecordProblem& problem) = 0;
    virtual bool isListening() const = 0;

signals:
    void notified(const records::SittingNotice& notice);
    void lost();
};

}  // namespace records

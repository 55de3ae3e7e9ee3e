// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/record_problem.h"

#include <QObject>
#include <QString>

namespace records {

// A sitting's news as its server notifies it, on the thread that made it:
// the kind of each event notified ("start", "resit", ...) the moment it
// comes, and a connection lost, after which listen() makes a new one.
class SittingListener : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Connects and listens; false, `problem` saying why, when the server
    // cannot be reached.
    virtual bool listen(RecordProblem& problem) = 0;
    virtual bool isListening() const = 0;

signals:
    void notified(const QString& kind);
    void lost();
};

}  // namespace records

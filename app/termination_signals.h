// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

// Takes SIGTERM, SIGHUP and SIGINT (a shutdown, a logout, Ctrl+C in a
// terminal) into the event loop, so that the program ends as a closed window
// ends it, its exam recorded. The handler only writes the signal's number to
// a pipe, which a socket notifier reads on the main thread. One at a time;
// made once the application exists.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    // The signals' own actions are back.
    ~TerminationSignals() override;

    // The first signal taken; 0 while none has been.
    int taken() const { return taken_; }
    // Ends the process by the signal taken, as its own action would have, so
    // that whoever started the program (a shell, a session) sees why it ended.
    // Returns only when none was taken.
    void endByTaken();

signals:
    // Once, for the first signal taken.
    void received(int signal);

private:
    void read();

    int pipe_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
    int taken_ = 0;
};

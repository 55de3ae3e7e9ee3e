// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDeadlineTimer>

#include <atomic>

namespace records {

// What ends a sink's waits at once, from another thread, for good: once
// cancelled, the wait under way and every later one end. An eventfd, so that
// a wait on a socket wakes the moment it is cancelled, not at its next look.
class Cancellation {
public:
    Cancellation();
    ~Cancellation();
    Cancellation(const Cancellation&) = delete;
    Cancellation& operator=(const Cancellation&) = delete;

    // From any thread, any number of times.
    void cancel();
    bool isCancelled() const { return cancelled_.load(std::memory_order_acquire); }

    enum class Woken { Ready, Expired, Cancelled };
    // Until `descriptor` is ready for `events` (poll(2)'s POLLIN, POLLOUT),
    // `deadline` passes or the wait is cancelled; a descriptor of -1 waits
    // for the deadline alone. An error on the descriptor is Ready: whoever
    // reads or writes it next finds the error.
    Woken wait(int descriptor, short events, const QDeadlineTimer& deadline) const;

private:
    std::atomic<bool> cancelled_ = false;
    int event_ = -1;  // readable once cancelled, never read
};

}  // namespace records

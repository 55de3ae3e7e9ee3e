// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/cancellation.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace records {

namespace {

// Without an eventfd (none left to the process), how often a wait looks
// whether it was cancelled.
constexpr qint64 slowLookMs = 50;

}  // namespace

Cancellation::Cancellation() : event_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

Cancellation::~Cancellation()
{
    if (event_ >= 0)
        ::close(event_);
}

void Cancellation::cancel()
{
    cancelled_.store(true, std::memory_order_release);
    if (event_ >= 0) {
        const std::uint64_t one = 1;
        // Never read, so it stays readable; a full counter is readable too.
        [[maybe_unused]] const ssize_t written = ::write(event_, &one, sizeof one);
    }
}

Cancellation::Woken Cancellation::wait(int descriptor, short events, const QDeadlineTimer& deadline) const
{
    pollfd waited[2] = {{.fd = event_, .events = POLLIN, .revents = 0},
                        {.fd = descriptor, .events = events, .revents = 0}};
    for (;;) {
        if (isCancelled())
            return Woken::Cancelled;
        if (deadline.hasExpired())
            return Woken::Expired;
        qint64 timeout = deadline.remainingTime();  // rounded up; -1 for ever
        if (event_ < 0)
            timeout = timeout < 0 ? slowLookMs : std::min(timeout, slowLookMs);
        const int ready = ::poll(waited, 2, int(std::min<qint64>(timeout, INT_MAX)));
        if (ready < 0 && errno != EINTR)
            return Woken::Ready;
        // Cancelled or expired meanwhile wins over an answer that came with it.
        if (ready > 0 && waited[1].revents != 0 && !isCancelled() && !deadline.hasExpired())
            return Woken::Ready;
    }
}

}  // namespace records

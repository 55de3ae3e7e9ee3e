// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Start-up time and peak memory of a program against a baseline program,
// watched from outside: neither program is changed, loaded into or told
// anything. Usage: startup_probe RUNS BASELINE PROGRAM [WHAT] (under an X
// server with a window manager; see bench/run); WHAT names what is started,
// in the figures' names, when it is not the program's exam window.
//
// A run starts the program (posix_spawn) and ends its time at the first paint
// of its maximized window: the X server's Damage extension reports every
// drawing into a window, and Qt draws a window only when it flushes a painted
// frame, so the first report from the program's window (found by its
// _NET_WM_PID) that covers the whole window at its maximized size is that
// paint. The window is then closed as the window manager would close it
// (WM_DELETE_WINDOW), and wait4 gives the run's peak resident memory.
// The two programs take turns, so both see the same machine.

#include "figures.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto runTimeout = std::chrono::seconds(20);

[[noreturn]] void die(const std::string& message)
{
    std::fprintf(stderr, "startup_probe: %s\n", message.c_str());
    std::exit(1);
}

struct Run {
    double milliseconds;
    double megabytes;
};

class Display {
public:
    Display()
    {
        c_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c_))
            die("cannot connect to the X server");
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c_, &xcb_damage_id);
        if (!damage || !damage->present)
            die("the X server has no Damage extension");
        damageEvent_ = damage->first_event + XCB_DAMAGE_NOTIFY;
        free(xcb_damage_query_version_reply(c_, xcb_damage_query_version(c_, 1, 1), nullptr));
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
        netWmPid_ = atom("_NET_WM_PID");
        netWmState_ = atom("_NET_WM_STATE");
        maximizedVert_ = atom("_NET_WM_STATE_MAXIMIZED_VERT");
        maximizedHorz_ = atom("_NET_WM_STATE_MAXIMIZED_HORZ");
        protocols_ = atom("WM_PROTOCOLS");
        deleteWindow_ = atom("WM_DELETE_WINDOW");
        xcb_flush(c_);
    }
    ~Display() { xcb_disconnect(c_); }

    // Exec of `program` to the first paint of its maximized window; then
    // the window is closed and the process reaped.
    Run run(const char* program, bool verbose)
    {
        drain();
        pidOf_.clear();
        pid_t pid = 0;
        char* const argv[] = {const_cast<char*>(program), nullptr};
        const Clock::time_point begin = Clock::now();
        if (const int error = posix_spawn(&pid, program, nullptr, nullptr, argv, environ))
            die(std::string("cannot start ") + program + ": " + std::strerror(error));

        xcb_window_t window = XCB_NONE;
        Clock::time_point painted;
        while (window == XCB_NONE) {
            std::unique_ptr<xcb_generic_event_t, decltype(&free)> event(next(begin, pid, program), &free);
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                // Watched from its creation, before it can draw anything.
                const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event.get());
                xcb_damage_create(c_, xcb_generate_id(c_), created->window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
                xcb_flush(c_);
            } else if (type == damageEvent_) {
                const Clock::time_point now = Clock::now();
                const auto* damage = reinterpret_cast<xcb_damage_notify_event_t*>(event.get());
                if (pidOf(damage->drawable) != pid)
                    continue;
                const bool whole = damage->area.x == 0 && damage->area.y == 0
                                   && damage->area.width == damage->geometry.width
                                   && damage->area.height == damage->geometry.height;
                const bool maximized = isMaximized(damage->drawable);
                if (verbose)
                    std::fprintf(stderr, "  %8.2f ms  window 0x%x  drew %dx%d+%d+%d of %dx%d%s\n", ms(now - begin),
                                 damage->drawable, damage->area.width, damage->area.height, damage->area.x,
                                 damage->area.y, damage->geometry.width, damage->geometry.height,
                                 maximized ? " (maximized)" : "");
                if (whole && maximized) {
                    window = damage->drawable;
                    painted = now;
                }
            }
        }

        close(window);
        int status = 0;
        rusage usage{};
        const Clock::time_point closing = Clock::now();
        while (wait4(pid, &status, WNOHANG, &usage) == 0) {
            if (Clock::now() - closing > runTimeout) {
                kill(pid, SIGKILL);
                die(std::string(program) + " did not end when its window was closed");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            die(std::string(program) + " did not end cleanly when its window was closed");
        return {ms(painted - begin), double(usage.ru_maxrss) / 1024.0};
    }

private:
    static double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

    xcb_atom_t atom(const char* name)
    {
        auto* reply = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(std::strlen(name)), name), nullptr);
        if (!reply)
            die(std::string("cannot intern ") + name);
        const xcb_atom_t result = reply->atom;
        free(reply);
        return result;
    }

    // The next X event; gives up after runTimeout.
    xcb_generic_event_t* next(Clock::time_point begin, pid_t pid, const char* program)
    {
        for (;;) {
            if (xcb_generic_event_t* event = xcb_poll_for_event(c_))
                return event;
            if (xcb_connection_has_error(c_))
                die("lost the X server");
            if (Clock::now() - begin > runTimeout) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
                die(std::string(program) + " painted no maximized window");
            }
            pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
            poll(&fd, 1, 100);
        }
    }

    void drain()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_))
            free(event);
    }

    pid_t pidOf(xcb_window_t window)
    {
        const auto known = pidOf_.find(window);
        if (known != pidOf_.end())
            return known->second;
        pid_t pid = 0;
        auto* reply =
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, window, netWmPid_, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        if (reply && xcb_get_property_value_length(reply) == 4)
            pid = pid_t(*static_cast<uint32_t*>(xcb_get_property_value(reply)));
        free(reply);
        // Not cached while unset: Qt sets it before it maps the window.
        if (pid != 0)
            pidOf_[window] = pid;
        return pid;
    }

    // Whether the window manager has maximized the window both ways.
    bool isMaximized(xcb_window_t window)
    {
        auto* reply =
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, window, netWmState_, XCB_ATOM_ATOM, 0, 32), nullptr);
        bool vert = false, horz = false;
        if (reply) {
            const auto* atoms = static_cast<xcb_atom_t*>(xcb_get_property_value(reply));
            for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i) {
                vert = vert || atoms[i] == maximizedVert_;
                horz = horz || atoms[i] == maximizedHorz_;
            }
        }
        free(reply);
        return vert && horz;
    }

    void close(xcb_window_t window)
    {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = protocols_;
        message.data.data32[0] = deleteWindow_;
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(c_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        xcb_flush(c_);
    }

    xcb_connection_t* c_;
    xcb_window_t root_;
    uint8_t damageEvent_;
    xcb_atom_t netWmPid_, netWmState_, maximizedVert_, maximizedHorz_, protocols_, deleteWindow_;
    std::map<xcb_window_t, pid_t> pidOf_;
};

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 4 && argc != 5)
        die("usage: startup_probe RUNS BASELINE PROGRAM [WHAT]");
    const std::string what = argc == 5 ? std::string(argv[4]) + ": " : std::string();
    // The exam window's goal is the bare window's; another is read against its own baseline.
    const std::string goal = argc == 5 ? "-" : "<= 1.1x";
    const int runs = std::atoi(argv[1]);
    if (runs < 1)
        die("RUNS must be at least 1");
    const bool verbose = std::getenv("STARTUP_PROBE_VERBOSE") != nullptr;
    Display display;

    // One unmeasured run of each first: the page cache and the font cache
    // are then as warm for the first measured run as for the last.
    display.run(argv[2], verbose);
    display.run(argv[3], verbose);

    std::vector<double> time[2], memory[2];
    for (int i = 0; i < runs; ++i) {
        for (int p = 0; p < 2; ++p) {
            const Run run = display.run(argv[2 + p], verbose);
            time[p].push_back(run.milliseconds);
            memory[p].push_back(run.megabytes);
            if (verbose)
                std::fprintf(stderr, "%s: %.2f ms, %.2f MB\n", argv[2 + p], run.milliseconds, run.megabytes);
        }
    }
    figure(what + "start-up: exec to first paint, maximized (median of " + std::to_string(runs) + ")", median(time[1]),
           "ms", goal, median(time[0]));
    figure(what + "peak resident memory of those runs (median)", median(memory[1]), "MB", goal, median(memory[0]));
    return 0;
}

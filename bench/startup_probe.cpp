// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Start-up time and peak memory of a program, and of the programs a user
// might run instead, against a baseline program, watched from outside: no
// program is changed, loaded into or told anything. Usage:
//   startup_probe RUNS BASELINE PROGRAM [WHAT] [--peer NAME HOME PEER]...
// under an X server with a window manager (see bench/run). WHAT names what is
// started, in the figures' names, when it is not the program's exam window.
// Each --peer adds PEER, named NAME in the figures, whose home starts as a
// copy of the folder HOME.
//
// A run starts a program (posix_spawn) and ends its time at its first paint:
// the X server's Damage extension reports every drawing into a window, and
// the toolkits draw a window only when they flush a painted frame, so the
// first report from the program's window (found by its _NET_WM_PID) that
// covers the whole window is that paint. BASELINE and PROGRAM maximize their
// window, and it counts at its maximized size; a peer may not maximize, so
// its window is the first top-level window of its own to be mapped (popups
// such as tooltips left out), at whatever size it has. The window is then
// closed as the window manager would close it (WM_DELETE_WINDOW), and wait4
// gives the run's peak resident memory: the program's own process, which is
// not the sum of any other processes it starts.
//
// Every run has a home of its own (HOME and the XDG folders for
// configuration, data, cache and state), a copy of the one the program's
// unmeasured first run left behind: what a program writes at its first start
// and reads at the next (settings, caches, its first-run state) is the same
// for every measured run. Its standard output and error go to a log beside
// it, shown when the run fails. The programs take turns, so all see the same
// machine.

#include "figures.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr auto runTimeout = std::chrono::seconds(20);

// The folder of the runs' homes and logs; removed on every exit.
fs::path workFolder;

void removeWorkFolder()
{
    if (!workFolder.empty()) {
        std::error_code ignored;
        fs::remove_all(workFolder, ignored);
    }
}

[[noreturn]] void die(const std::string& message)
{
    std::fprintf(stderr, "startup_probe: %s\n", message.c_str());
    removeWorkFolder();
    std::exit(1);
}

struct Program {
    std::string name;  // as the messages name it
    std::string path;
    fs::path prepared;  // copied into the first run's home; empty: the home starts empty
    bool maximized;     // whether its window counts only at its maximized size
    bool required;      // whether its failure ends the probe; a peer's leaves it out
};

struct Run {
    double milliseconds = 0;
    double megabytes = 0;
    std::string failure;  // empty when the run was measured
};

// The environment of a run whose home is `home`: the probe's own, with HOME
// and the XDG folders of the user's files inside that home.
std::vector<std::string> environmentWithHome(const fs::path& home)
{
    const std::map<std::string, fs::path> replaced = {
        {"HOME", home},
        {"XDG_CONFIG_HOME", home / ".config"},
        {"XDG_DATA_HOME", home / ".local/share"},
        {"XDG_CACHE_HOME", home / ".cache"},
        {"XDG_STATE_HOME", home / ".local/state"},
    };
    std::vector<std::string> result;
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry(*variable);
        if (!replaced.count(entry.substr(0, entry.find('='))))
            result.push_back(entry);
    }
    for (const auto& [name, value] : replaced)
        result.push_back(name + "=" + value.string());
    return result;
}

// The last lines of a run's log, for a failure's message.
std::string logTail(const fs::path& log)
{
    std::ifstream in(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::string tail;
    for (std::size_t i = lines.size() > 5 ? lines.size() - 5 : 0; i < lines.size(); ++i)
        tail += "\n    " + lines[i];
    return tail;
}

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

    // Exec of the program to the first paint of its window, with `home` as
    // its home and `log` for its output; then the window is closed and the
    // process reaped. A program that paints no window, or does not end
    // cleanly when it is closed, is killed and its run has a failure.
    Run run(const Program& program, const fs::path& home, const fs::path& log, bool verbose)
    {
        drain();
        pidOf_.clear();

        std::vector<std::string> environment = environmentWithHome(home);
        std::vector<char*> envp;
        for (std::string& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t output;
        posix_spawn_file_actions_init(&output);
        posix_spawn_file_actions_addopen(&output, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&output, STDOUT_FILENO, STDERR_FILENO);
        pid_t pid = 0;
        char* const argv[] = {const_cast<char*>(program.path.c_str()), nullptr};
        const Clock::time_point begin = Clock::now();
        const int error = posix_spawn(&pid, program.path.c_str(), &output, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&output);
        if (error)
            return failed(0, "cannot be started: " + std::string(std::strerror(error)), log);

        // A peer's window: the first top-level window of its own to be mapped.
        xcb_window_t first = XCB_NONE;
        const auto mapped = [&](xcb_window_t candidate) {
            if (first != XCB_NONE || program.maximized || pidOf(candidate) != pid)
                return;
            first = candidate;
            if (verbose)
                std::fprintf(stderr, "  %8.2f ms  window 0x%x mapped\n", ms(Clock::now() - begin), first);
        };
        const std::string awaited = program.maximized ? "maximized window" : "window";
        xcb_window_t window = XCB_NONE;
        Clock::time_point painted;
        while (window == XCB_NONE) {
            if (int status = 0; waitpid(pid, &status, WNOHANG) == pid)
                return failed(0, "ended before it painted a " + awaited + " (" + ended(status) + ")", log);
            if (Clock::now() - begin > runTimeout)
                return failed(pid, "painted no " + awaited + " within 20 s", log);
            std::unique_ptr<xcb_generic_event_t, decltype(&free)> event(next(), &free);
            if (!event)
                continue;
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                // Watched from its creation, before it can draw anything.
                const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event.get());
                xcb_damage_create(c_, xcb_generate_id(c_), created->window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
                if (!created->override_redirect && watchMapping(created->window))
                    mapped(created->window);
                xcb_flush(c_);
            } else if (type == XCB_MAP_NOTIFY) {
                // The root's reports name its children, the window manager's
                // frames among them; a window's own, that window.
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event.get());
                if (!map->override_redirect)
                    mapped(map->window);
            }
            if (type == damageEvent_) {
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
                if (whole && (program.maximized ? maximized : damage->drawable == first)) {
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
            if (Clock::now() - closing > runTimeout)
                return failed(pid, "did not end when its window was closed", log);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return failed(0, "did not end cleanly when its window was closed (" + ended(status) + ")", log);
        Run result;
        result.milliseconds = ms(painted - begin);
        result.megabytes = double(usage.ru_maxrss) / 1024.0;
        return result;
    }

private:
    static double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

    static std::string ended(int status)
    {
        return WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                 : std::string("signal ") + strsignal(WTERMSIG(status));
    }

    // A failed run: the process, when it still runs, killed and reaped.
    static Run failed(pid_t pid, const std::string& why, const fs::path& log)
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        Run result;
        result.failure = why + logTail(log);
        return result;
    }

    xcb_atom_t atom(const char* name)
    {
        auto* reply = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(std::strlen(name)), name), nullptr);
        if (!reply)
            die(std::string("cannot intern ") + name);
        const xcb_atom_t result = reply->atom;
        free(reply);
        return result;
    }

    // The next X event, or none after a tenth of a second without one.
    xcb_generic_event_t* next()
    {
        if (xcb_generic_event_t* event = xcb_poll_for_event(c_))
            return event;
        if (xcb_connection_has_error(c_))
            die("lost the X server");
        pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
        poll(&fd, 1, 100);
        return xcb_poll_for_event(c_);
    }

    void drain()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_))
            free(event);
    }

    // Asks for the window's MapNotify, wherever the window manager puts it;
    // whether it was mapped already.
    bool watchMapping(xcb_window_t window)
    {
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, window, XCB_CW_EVENT_MASK, &mask);
        auto* reply = xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, window), nullptr);
        const bool mapped = reply && reply->map_state != XCB_MAP_STATE_UNMAPPED;
        free(reply);
        return mapped;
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
        // Not cached while unset: the toolkits set it before they map the window.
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

// Copies `from` (a folder, or nothing when empty) to a fresh `to`.
bool freshCopy(const fs::path& from, const fs::path& to, std::string& why)
{
    std::error_code error;
    fs::remove_all(to, error);
    if (from.empty())
        fs::create_directories(to, error);
    else
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    if (error)
        why = "cannot make its home from " + (from.empty() ? std::string("nothing") : from.string()) + ": "
              + error.message();
    return !error;
}

}  // namespace

int main(int argc, char* argv[])
{
    const char* usage = "usage: startup_probe RUNS BASELINE PROGRAM [WHAT] [--peer NAME HOME PEER]...";
    if (argc < 4)
        die(usage);
    int next = 4;
    std::string what;
    if (next < argc && std::strcmp(argv[next], "--peer") != 0)
        what = std::string(argv[next++]) + ": ";
    // The exam window's goal is the bare window's; another is read against its own baseline.
    const std::string goal = what.empty() ? "<= 1.1x" : "-";
    std::vector<Program> programs = {{argv[2], argv[2], {}, true, true}, {argv[3], argv[3], {}, true, true}};
    while (next < argc) {
        if (std::strcmp(argv[next], "--peer") != 0 || next + 3 >= argc)
            die(usage);
        programs.push_back({argv[next + 1], argv[next + 3], argv[next + 2], false, false});
        next += 4;
    }
    const int runs = std::atoi(argv[1]);
    if (runs < 1)
        die("RUNS must be at least 1");
    const bool verbose = std::getenv("STARTUP_PROBE_VERBOSE") != nullptr;

    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/startup_probe.XXXXXX";
    if (!mkdtemp(folder.data()))
        die("cannot make a folder in " + fs::path(folder).parent_path().string());
    workFolder = folder;
    Display display;

    // Program i runs in home i, a fresh copy of kept i, and logs to log i.
    std::vector<fs::path> home, kept, log;
    for (std::size_t i = 0; i < programs.size(); ++i) {
        home.push_back(workFolder / std::to_string(i));
        kept.push_back(workFolder / (std::to_string(i) + ".kept"));
        log.push_back(workFolder / (std::to_string(i) + ".log"));
    }
    std::vector<bool> measured(programs.size(), true);
    // A peer that fails is said once and left out; the others go on.
    const auto fail = [&](std::size_t p, const std::string& why) {
        if (programs[p].required)
            die(programs[p].path + " " + why);
        std::fprintf(stderr, "startup_probe: %s left out: %s\n", programs[p].name.c_str(), why.c_str());
        measured[p] = false;
    };

    // One unmeasured run of each first: the page cache and the font cache
    // are then as warm for the first measured run as for the last, and the
    // home it leaves is kept, and copied for every measured run.
    for (std::size_t p = 0; p < programs.size(); ++p) {
        std::string why;
        if (!freshCopy(programs[p].prepared, home[p], why)) {
            fail(p, why);
            continue;
        }
        const Run run = display.run(programs[p], home[p], log[p], verbose);
        std::error_code error;
        if (run.failure.empty())
            fs::rename(home[p], kept[p], error);
        if (!run.failure.empty() || error)
            fail(p, run.failure.empty() ? "cannot keep its home: " + error.message() : run.failure);
    }

    std::vector<std::vector<double>> time(programs.size()), memory(programs.size());
    for (int i = 0; i < runs; ++i) {
        for (std::size_t p = 0; p < programs.size(); ++p) {
            if (!measured[p])
                continue;
            std::string why;
            const Run run =
                freshCopy(kept[p], home[p], why) ? display.run(programs[p], home[p], log[p], verbose) : Run{0, 0, why};
            if (!run.failure.empty()) {
                fail(p, run.failure);
                continue;
            }
            time[p].push_back(run.milliseconds);
            memory[p].push_back(run.megabytes);
            if (verbose)
                std::fprintf(stderr, "%s: %.2f ms, %.2f MB\n", programs[p].name.c_str(), run.milliseconds,
                             run.megabytes);
        }
    }
    const std::string count = "(median of " + std::to_string(runs) + ")";
    figure(what + "start-up: exec to first paint, maximized " + count, median(time[1]), "ms", goal, median(time[0]));
    figure(what + "peak resident memory of those runs (median)", median(memory[1]), "MB", goal, median(memory[0]));
    for (std::size_t p = 2; p < programs.size(); ++p) {
        if (!measured[p])
            continue;
        figure(programs[p].name + ": start-up: exec to first paint of its window " + count, median(time[p]), "ms", "-",
               median(time[0]));
        figure(programs[p].name + ": peak resident memory of those runs (median)", median(memory[p]), "MB", "-",
               median(memory[0]));
    }
    removeWorkFolder();
    return 0;
}

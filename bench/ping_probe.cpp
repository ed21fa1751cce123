// Starts a program and, from the moment it maps its first top-level window,
// sends that window a _NET_WM_PING every 20 ms, as a window manager does to
// tell a hung program. The program's toolkit answers on its main thread, so
// the time a ping waits for its answer is how long the main thread was busy.
// The program marks the stretches of its work on its standard output with
// lines "phase NAME"; every other line is passed on. At the end (a line
// "end", or the program leaving) each phase prints its wall time, the worst
// answer of the pings sent during it and their count:
//   phase NAME wall-ms W worst-ms X pings N
//   tovalin-ping-probe [--interval-ms N] [--timeout-ms N] -- PROGRAM [ARGUMENTS...]
// Exit status 0 after the summary; 1 when nothing was mapped or the time ran
// out; 2 on bad use.
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

int usage()
{
    std::fprintf(stderr, "usage: tovalin-ping-probe [--interval-ms N] [--timeout-ms N] -- PROGRAM [ARGUMENTS...]\n");
    return 2;
}

void stop(pid_t child)
{
    kill(child, SIGTERM);
    for (int i = 0; i < 300; ++i) {
        if (waitpid(child, nullptr, WNOHANG) == child)
            return;
        usleep(10'000);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply
        = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

struct Phase {
    std::string name;
    Clock::time_point start;
    Clock::time_point end;
    double worst = 0;
    int pings = 0;
    int unanswered = 0;
};

struct Ping {
    Clock::time_point sent;
    std::size_t phase;
    bool answered = false;
};

bool parseMs(const char* text, long& out)
{
    char* end = nullptr;
    out = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && out > 0;
}

} // namespace

int main(int argc, char** argv)
{
    long intervalMs = 20;
    long timeoutMs = 600'000;
    int at = 1;
    while (at + 1 < argc && std::strncmp(argv[at], "--", 2) == 0 && std::strcmp(argv[at], "--") != 0) {
        long* target = std::strcmp(argv[at], "--interval-ms") == 0 ? &intervalMs
                       : std::strcmp(argv[at], "--timeout-ms") == 0 ? &timeoutMs
                                                                     : nullptr;
        if (!target || !parseMs(argv[at + 1], *target))
            return usage();
        at += 2;
    }
    if (at >= argc || std::strcmp(argv[at], "--") != 0 || at + 1 >= argc)
        return usage();
    char** program = argv + at + 1;

    xcb_connection_t* raw = xcb_connect(nullptr, nullptr);
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(raw, &xcb_disconnect);
    if (xcb_connection_has_error(raw)) {
        std::fprintf(stderr, "tovalin-ping-probe: cannot open the display\n");
        return 2;
    }
    const int xfd = xcb_get_file_descriptor(raw);
    fcntl(xfd, F_SETFD, FD_CLOEXEC);
    const xcb_atom_t protocols = atom(raw, "WM_PROTOCOLS");
    const xcb_atom_t ping = atom(raw, "_NET_WM_PING");

    // Maps of top-level windows (its children's changes) and the answers,
    // which Qt sends to the root window for whoever listens to the root's own
    // changes or redirects its children's (a window manager): the first.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(raw)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    if (xcb_generic_error_t* error
        = xcb_request_check(raw, xcb_change_window_attributes_checked(raw, root, XCB_CW_EVENT_MASK, &mask))) {
        std::free(error);
        std::fprintf(stderr, "tovalin-ping-probe: cannot watch the root window\n");
        return 2;
    }

    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        std::perror("tovalin-ping-probe: pipe");
        return 2;
    }
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("tovalin-ping-probe: fork");
        return 2;
    }
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        if (const int null = open("/dev/null", O_WRONLY); null >= 0)
            dup2(null, STDERR_FILENO);
        execvp(program[0], program);
        _exit(127);
    }
    close(out[1]);

    std::vector<Phase> phases{{"start", start, start}};
    std::vector<Ping> pings;
    xcb_window_t window = XCB_WINDOW_NONE;
    Clock::time_point nextPing = start;
    const Clock::time_point deadline = start + std::chrono::milliseconds(timeoutMs);
    const auto interval = std::chrono::milliseconds(intervalMs);
    std::string line;
    bool ended = false;
    bool exited = false;
    int status = 0;

    const auto answer = [&](uint32_t seq, Clock::time_point now) {
        if (seq >= pings.size() || pings[seq].answered)
            return;
        pings[seq].answered = true;
        Phase& phase = phases[pings[seq].phase];
        phase.worst = std::max(phase.worst, msBetween(pings[seq].sent, now));
    };
    const auto onLine = [&](const std::string& text, Clock::time_point now) {
        if (text.rfind("phase ", 0) == 0) {
            phases.back().end = now;
            phases.push_back({text.substr(6), now, now});
        } else if (text == "end") {
            ended = true;
        } else {
            std::printf("%s\n", text.c_str());
        }
    };

    while (!ended && !exited) {
        const Clock::time_point now = Clock::now();
        if (now >= deadline) {
            std::fprintf(stderr, "tovalin-ping-probe: no end after %ld ms\n", timeoutMs);
            break;
        }
        while (xcb_generic_event_t* event = xcb_poll_for_event(raw)) {
            const Clock::time_point heard = Clock::now();
            const int type = event->response_type & 0x7f;
            if (type == XCB_MAP_NOTIFY && window == XCB_WINDOW_NONE) {
                const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
                // Menus and tooltips map override-redirect windows.
                if (map->event == root && !map->override_redirect) {
                    window = map->window;
                    nextPing = heard;
                }
            } else if (type == XCB_CLIENT_MESSAGE) {
                const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
                if (message->type == protocols && message->format == 32 && message->data.data32[0] == ping)
                    answer(message->data.data32[1], heard);
            }
            std::free(event);
        }
        if (xcb_connection_has_error(raw)) {
            std::fprintf(stderr, "tovalin-ping-probe: the display went away\n");
            break;
        }
        if (window != XCB_WINDOW_NONE && Clock::now() >= nextPing) {
            xcb_client_message_event_t message{};
            message.response_type = XCB_CLIENT_MESSAGE;
            message.format = 32;
            message.window = window;
            message.type = protocols;
            message.data.data32[0] = ping;
            message.data.data32[1] = static_cast<uint32_t>(pings.size()); // the "time": our sequence number
            message.data.data32[2] = window;
            pings.push_back({Clock::now(), phases.size() - 1});
            ++phases.back().pings;
            xcb_send_event(raw, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
            xcb_flush(raw);
            nextPing += interval;
            if (nextPing < Clock::now())
                nextPing = Clock::now() + interval;
        }

        pollfd watched[2]{{xfd, POLLIN, 0}, {out[0], POLLIN, 0}};
        const auto wait = window == XCB_WINDOW_NONE
            ? 50L
            : std::max(0L, static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  nextPing - Clock::now()).count()));
        if (poll(watched, 2, static_cast<int>(std::min(wait, 50L))) < 0 && errno != EINTR) {
            std::perror("tovalin-ping-probe: poll");
            break;
        }
        if (watched[1].revents & (POLLIN | POLLHUP)) {
            char buffer[4096];
            const ssize_t got = read(out[0], buffer, sizeof buffer);
            const Clock::time_point heard = Clock::now();
            for (ssize_t i = 0; i < got; ++i) {
                if (buffer[i] == '\n') {
                    onLine(line, heard);
                    line.clear();
                } else {
                    line.push_back(buffer[i]);
                }
            }
            if (got == 0)
                watched[1].fd = -1;
        }
        if (waitpid(child, &status, WNOHANG) == child)
            exited = true;
    }

    const Clock::time_point finished = Clock::now();
    phases.back().end = finished;
    // Pings still waiting at the end waited at least this long.
    for (const Ping& p : pings) {
        if (!p.answered) {
            Phase& phase = phases[p.phase];
            ++phase.unanswered;
            phase.worst = std::max(phase.worst, msBetween(p.sent, finished));
        }
    }
    if (!exited)
        stop(child);
    if (window == XCB_WINDOW_NONE) {
        std::fprintf(stderr, "tovalin-ping-probe: %s mapped no window\n", program[0]);
        return 1;
    }
    for (const Phase& phase : phases) {
        std::printf("phase %s wall-ms %.1f worst-ms %.1f pings %d", phase.name.c_str(), msBetween(phase.start, phase.end),
                    phase.worst, phase.pings);
        if (phase.unanswered > 0)
            std::printf(" unanswered %d", phase.unanswered);
        std::printf("\n");
    }
    return ended ? 0 : 1;
}

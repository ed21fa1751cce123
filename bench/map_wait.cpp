// Starts a program and prints the milliseconds until it maps its first
// top-level window on the X display, then ends it. The start-up benchmark
// times every program this one way: the watcher hears the map from the X
// server as it happens, where polling the window tree from a shell spawns a
// process per look and adds tens of milliseconds of its own.
//   tovalin-map-wait [--timeout-ms N] -- PROGRAM [ARGUMENTS...]
// Exit status 0 with the figure on standard output; 1 when nothing was mapped
// before the timeout or the program ended first; 2 on bad use.
#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

int usage()
{
    std::fprintf(stderr, "usage: tovalin-map-wait [--timeout-ms N] -- PROGRAM [ARGUMENTS...]\n");
    return 2;
}

void stop(pid_t child)
{
    kill(child, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(child, nullptr, WNOHANG) == child)
            return;
        usleep(10'000);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

} // namespace

int main(int argc, char** argv)
{
    long timeoutMs = 20'000;
    int first = 1;
    if (first + 1 < argc && std::strcmp(argv[first], "--timeout-ms") == 0) {
        char* end = nullptr;
        timeoutMs = std::strtol(argv[first + 1], &end, 10);
        if (end == argv[first + 1] || *end != '\0' || timeoutMs <= 0)
            return usage();
        first += 2;
    }
    if (first >= argc || std::strcmp(argv[first], "--") != 0 || first + 1 >= argc)
        return usage();
    char** program = argv + first + 1;

    xcb_connection_t* raw = xcb_connect(nullptr, nullptr);
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(raw, &xcb_disconnect);
    if (xcb_connection_has_error(raw)) {
        std::fprintf(stderr, "tovalin-map-wait: cannot open the display\n");
        return 2;
    }
    const int xfd = xcb_get_file_descriptor(raw);
    fcntl(xfd, F_SETFD, FD_CLOEXEC);

    // Hear every map of a child of the root window; the change is checked so
    // the server has applied it before the program starts.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(raw)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    if (xcb_generic_error_t* error
        = xcb_request_check(raw, xcb_change_window_attributes_checked(raw, root, XCB_CW_EVENT_MASK, &mask))) {
        std::free(error);
        std::fprintf(stderr, "tovalin-map-wait: cannot watch the root window\n");
        return 2;
    }

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("tovalin-map-wait: fork");
        return 2;
    }
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        execvp(program[0], program);
        _exit(127);
    }

    const Clock::time_point deadline = start + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(raw)) {
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
            // Menus and tooltips map override-redirect
            // windows; a program's own window is an ordinary top-level one.
            const bool topLevel = mapped && map->event == root && !map->override_redirect;
            std::free(event);
            if (topLevel) {
                const auto ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                std::printf("%.1f\n", ms);
                std::fflush(stdout);
                stop(child);
                return 0;
            }
        }
        if (xcb_connection_has_error(raw)) {
            std::fprintf(stderr, "tovalin-map-wait: the display went away\n");
            stop(child);
            return 1;
        }
        if (waitpid(child, nullptr, WNOHANG) == child) {
            std::fprintf(stderr, "tovalin-map-wait: %s ended before mapping a window\n", program[0]);
            return 1;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            std::fprintf(stderr, "tovalin-map-wait: no window after %ld ms\n", timeoutMs);
            stop(child);
            return 1;
        }
        // Wake for the display, and every 50 ms to notice the program ending.
        pollfd watched{xfd, POLLIN, 0};
        if (poll(&watched, 1, static_cast<int>(left < 50 ? left : 50)) < 0 && errno != EINTR) {
            std::perror("tovalin-map-wait: poll");
            stop(child);
            return 2;
        }
    }
}

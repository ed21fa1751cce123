// Starts a program and prints the milliseconds until it maps its first
// top-level window on the X display, then ends it. The start-up benchmark
// times every program this one way: the watcher hears the map from the X
// server as it happens, where polling the window tree from a shell spawns a
// process per look and adds tens of milliseconds of its own.
// With --paint it waits on until the window shows its first non-blank frame
// (what a person sees: a program may map its window long before it has
// drawn anything in it) and prints both figures, "MAP PAINT". A frame is
// blank while eight rows across the window, read every 4 ms, hold a single
// colour; run the display with a plain root (Xvfb -br), so a window not yet
// drawn shows no pattern from beneath it.
//   tovalin-map-wait [--timeout-ms N] [--paint] -- PROGRAM [ARGUMENTS...]
// Exit status 0 with the figures on standard output; 1 when nothing was
// mapped (or painted) before the timeout or the program ended first; 2 on
// bad use.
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
    std::fprintf(stderr, "usage: tovalin-map-wait [--timeout-ms N] [--paint] -- PROGRAM [ARGUMENTS...]\n");
    return 2;
}

constexpr int kRows = 8;

// Whether the window shows more than one colour along kRows rows across it;
// false also when it cannot be read (not viewable yet, gone).
bool painted(xcb_connection_t* c, xcb_window_t window)
{
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    if (!geometry)
        return false;
    const uint16_t width = geometry->width;
    const uint16_t height = geometry->height;
    std::free(geometry);
    if (width == 0 || height < kRows)
        return false;
    xcb_get_image_cookie_t cookies[kRows];
    for (int row = 0; row < kRows; ++row) {
        const auto y = static_cast<int16_t>(height * (2 * row + 1) / (2 * kRows));
        cookies[row] = xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, y, width, 1, ~0U);
    }
    bool first = true;
    uint32_t colour = 0;
    bool varied = false;
    for (const xcb_get_image_cookie_t cookie : cookies) {
        xcb_get_image_reply_t* image = xcb_get_image_reply(c, cookie, nullptr);
        if (!image)
            continue;
        const uint8_t* data = xcb_get_image_data(image);
        const int length = xcb_get_image_data_length(image);
        for (int at = 0; at + 4 <= length && !varied; at += 4) {
            uint32_t pixel = 0;
            std::memcpy(&pixel, data + at, 4);
            pixel &= 0xffffffU;
            if (first) {
                colour = pixel;
                first = false;
            } else if (pixel != colour) {
                varied = true;
            }
        }
        std::free(image);
    }
    return varied;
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
    bool paint = false;
    int first = 1;
    for (;;) {
        if (first + 1 < argc && std::strcmp(argv[first], "--timeout-ms") == 0) {
            char* end = nullptr;
            timeoutMs = std::strtol(argv[first + 1], &end, 10);
            if (end == argv[first + 1] || *end != '\0' || timeoutMs <= 0)
                return usage();
            first += 2;
        } else if (first < argc && std::strcmp(argv[first], "--paint") == 0) {
            paint = true;
            first += 1;
        } else {
            break;
        }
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
    xcb_window_t window = XCB_WINDOW_NONE;
    double mapMs = 0;
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(raw)) {
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
            // Menus and tooltips map override-redirect
            // windows; a program's own window is an ordinary top-level one.
            const bool topLevel = mapped && map->event == root && !map->override_redirect;
            if (topLevel && window == XCB_WINDOW_NONE) {
                window = map->window;
                mapMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            }
            std::free(event);
        }
        if (window != XCB_WINDOW_NONE && !paint) {
            std::printf("%.1f\n", mapMs);
            std::fflush(stdout);
            stop(child);
            return 0;
        }
        if (window != XCB_WINDOW_NONE && painted(raw, window)) {
            const auto ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            std::printf("%.1f %.1f\n", mapMs, ms);
            std::fflush(stdout);
            stop(child);
            return 0;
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
            std::fprintf(stderr, "tovalin-map-wait: no %s after %ld ms\n",
                         window == XCB_WINDOW_NONE ? "window" : "painted frame", timeoutMs);
            stop(child);
            return 1;
        }
        // Wake for the display, and every 50 ms to notice the program ending
        // (every 4 ms to look at the mapped window's rows).
        const long nap = window != XCB_WINDOW_NONE ? 4 : 50;
        pollfd watched{xfd, POLLIN, 0};
        if (poll(&watched, 1, static_cast<int>(left < nap ? left : nap)) < 0 && errno != EINTR) {
            std::perror("tovalin-map-wait: poll");
            stop(child);
            return 2;
        }
    }
}

/*
 * Asks an X11 window manager, through EWMH's _NET_CLOSE_WINDOW, to close the windows of a process.
 * requestOnX11 opens its own connection and checks that the manager lists that request. It then
 * collects the managed windows whose _NET_WM_PID matches and whose client machine is this host,
 * and sends one request to each. request and available consult their override slots first, so
 * tests replace both without a display.
 */
#include "platform/window_close.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>

#include <xcb/xcb.h>

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace {

// _NET_CLOSE_WINDOW's source indication for a pager or taskbar: a direct
// request of the user.
constexpr quint32 kSourcePager = 2;
// These limits, in 32-bit units, cap how much of _NET_CLIENT_LIST and _NET_SUPPORTED is read.
constexpr quint32 kMaxWindows = 65536;
constexpr quint32 kMaxAtoms = 4096;

struct Disconnect {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

// xcb allocates each reply with malloc, so each is released with free.
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    // With only_if_exists set to 1, an atom that no client has created comes back as XCB_ATOM_NONE
    // instead of being made.
    const auto cookie = xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(name)), name);
    const ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The 32-bit values of a property, or none when it is missing or of another type.
QList<quint32> values(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                      quint32 maxValues)
{
    const auto cookie = xcb_get_property(c, 0, window, property, type, 0, maxValues);
    const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, nullptr), &std::free);
    // A property of another type or format gives nothing rather than misread bytes. The length is
    // in bytes, so every four bytes make one value.
    if (!reply || reply->type != type || reply->format != 32)
        return {};
    const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return QList<quint32>(data, data + count);
}

std::optional<QByteArray> text(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property)
{
    // At most 64 units of 32 bits, or 256 bytes, of the machine name are read.
    const auto cookie = xcb_get_property(c, 0, window, property, XCB_ATOM_STRING, 0, 64);
    const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, nullptr), &std::free);
    if (!reply || reply->type != XCB_ATOM_STRING || reply->format != 8)
        return std::nullopt;
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

QByteArray hostName()
{
    std::array<char, 256> name{};
    // The array starts zeroed and gethostname gets one byte less, so the name always ends in a NUL
    // even when it is cut short.
    if (::gethostname(name.data(), name.size() - 1) != 0)
        return {};
    return QByteArray(name.data());
}

WindowClose::Result requestOnX11(qint32 pid)
{
    using WindowClose::Result;
    if (pid <= 0 || qEnvironmentVariableIsEmpty("DISPLAY"))
        return Result::refused;
    int screenNumber = 0;
    const Connection c(xcb_connect(nullptr, &screenNumber));
    if (!c || xcb_connection_has_error(c.get()))
        return Result::refused;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c.get()));
    // Steps to the screen that DISPLAY names. A screen number past the last screen leaves none,
    // and the request is refused.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0)
        return Result::refused;
    const xcb_window_t root = screens.data->root;

    const xcb_atom_t close = atom(c.get(), "_NET_CLOSE_WINDOW");
    const xcb_atom_t wmPid = atom(c.get(), "_NET_WM_PID");
    if (close == XCB_ATOM_NONE || wmPid == XCB_ATOM_NONE)
        return Result::refused;
    // A manager that doesn't list _NET_CLOSE_WINDOW would ignore the message, so the request is
    // refused before any window is read.
    if (!values(c.get(), root, atom(c.get(), "_NET_SUPPORTED"), XCB_ATOM_ATOM, kMaxAtoms).contains(close))
        return Result::refused;

    // A process id means something only on the machine that set it.
    const QByteArray host = hostName();
    QList<xcb_window_t> windows;
    for (const quint32 window :
         values(c.get(), root, atom(c.get(), "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, kMaxWindows)) {
        const QList<quint32> owner = values(c.get(), window, wmPid, XCB_ATOM_CARDINAL, 1);
        if (owner.size() != 1 || owner.first() != static_cast<quint32>(pid))
            continue;
        const auto machine = text(c.get(), window, XCB_ATOM_WM_CLIENT_MACHINE);
        // A window is skipped only when both names are known and differ. A window without
        // WM_CLIENT_MACHINE still counts, and so does any window when this host's name can't be
        // read.
        if (machine && !host.isEmpty() && *machine != host)
            continue;
        windows.append(window);
    }
    if (windows.isEmpty())
        return Result::refused;

    bool asked = false;
    for (const xcb_window_t window : windows) {
        // The message names the client window but goes to the root with the substructure masks,
        // where the manager listens. data32[0] carries the timestamp.
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = close;
        event.data.data32[0] = XCB_CURRENT_TIME;
        event.data.data32[1] = kSourcePager;
        // Checked, so a window that went away meanwhile doesn't count.
        const auto cookie = xcb_send_event_checked(
            c.get(), 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
            reinterpret_cast<const char*>(&event));
        xcb_generic_error_t* error = xcb_request_check(c.get(), cookie);
        // One accepted request is enough for asked. The errors for the others are freed and
        // otherwise ignored.
        asked = asked || !error;
        std::free(error);
    }
    return asked ? Result::asked : Result::refused;
}

} // namespace

OverrideSlot<WindowClose::Requester>& WindowClose::requesterSlot()
{
    static OverrideSlot<Requester> slot;
    return slot;
}

WindowClose::Result WindowClose::request(qint32 pid)
{
    if (const Requester fake = requesterSlot().get())
        return fake(pid);
    // request never consults available(), so requestOnX11 runs even where available() would say
    // no, and it refuses on its own checks.
    return requestOnX11(pid);
}

OverrideSlot<WindowClose::Availability>& WindowClose::availabilitySlot()
{
    static OverrideSlot<Availability> slot;
    return slot;
}

bool WindowClose::available()
{
    if (const Availability fake = availabilitySlot().get())
        return fake();
    // A Wayland session's own windows take no close request from another
    // client, even where an X server runs beside it for older programs.
    return !qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qgetenv("XDG_SESSION_TYPE") != QByteArrayLiteral("wayland");
}

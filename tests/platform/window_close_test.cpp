/*
 * Tests WindowClose::request, which takes a process id and answers asked or refused, and refuses
 * everything when there is no DISPLAY. The fixture starts a virtual X server and selects
 * substructure redirect on its root, so close requests sent there come to it. It creates windows
 * carrying a pid and a client machine, keeps _NET_CLIENT_LIST of them and reads back
 * _NET_CLOSE_WINDOW messages. The test expects a refusal until _NET_SUPPORTED names that message,
 * then one request for each window of the pid on this host in list order.
 */
#include "platform/window_close.h"
#include "support/waits.h"

#include <gtest/gtest.h>

#include <QtCore/QByteArray>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>

#include <xcb/xcb.h>

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>

namespace {

// Points DISPLAY elsewhere while it lives.
class ScopedDisplay {
public:
    // Keeps the previous value for the destructor; a null argument unsets DISPLAY instead of
    // setting it empty.
    explicit ScopedDisplay(const QByteArray& display) : m_old(qgetenv("DISPLAY"))
    {
        if (display.isNull())
            qunsetenv("DISPLAY");
        else
            qputenv("DISPLAY", display);
    }
    ~ScopedDisplay()
    {
        if (m_old.isNull())
            qunsetenv("DISPLAY");
        else
            qputenv("DISPLAY", m_old);
    }
    // Not copyable, so the old value is restored only once.
    ScopedDisplay(const ScopedDisplay&) = delete;
    ScopedDisplay& operator=(const ScopedDisplay&) = delete;

private:
    QByteArray m_old;
};

TEST(WindowClose, withoutADisplayEveryRequestIsRefused)
{
    const ScopedDisplay none{QByteArray()};
    EXPECT_EQ(WindowClose::request(1), WindowClose::Result::refused);
    EXPECT_EQ(WindowClose::request(0), WindowClose::Result::refused);
}

// A virtual X server on a display of its own, with this test playing the
// window manager: it takes the root window's redirected requests and keeps
// the client list and the supported-features list.
class WindowCloseX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (server.isEmpty())
            GTEST_SKIP() << "Xvfb is not installed";
        // The server picks a free display and writes its number to stdout.
        m_server.start(server, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                                QStringLiteral("tcp")});
        ASSERT_TRUE(m_server.waitForStarted(Waits::ceiling()));
        QByteArray number;
        // The number can arrive in pieces, so output is gathered until its newline; a server that
        // dies first ends the wait and fails the assertion.
        while (!number.endsWith('\n') && m_server.waitForReadyRead(Waits::ceiling()))
            number += m_server.readAllStandardOutput();
        ASSERT_TRUE(number.endsWith('\n')) << "the X server did not start";
        // For an output of 1 and a newline, the display name becomes :1.
        m_display = ":" + number.trimmed();
        m_c = xcb_connect(m_display.constData(), nullptr);
        // xcb_connect returns a connection object even when it fails, so the error is checked and
        // that object freed before the pointer is cleared.
        if (xcb_connection_has_error(m_c)) {
            xcb_disconnect(m_c);
            m_c = nullptr;
        }
        ASSERT_NE(m_c, nullptr) << "no connection to the X server";
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        // The X server lets only one client select substructure redirect on a window, so this
        // checked request fails if another window manager already holds the root.
        ASSERT_EQ(xcb_request_check(m_c, xcb_change_window_attributes_checked(m_c, m_root, XCB_CW_EVENT_MASK, &mask)),
                  nullptr);
        m_close = atom("_NET_CLOSE_WINDOW");
    }

    void TearDown() override
    {
        if (m_c)
            xcb_disconnect(m_c);
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            m_server.waitForFinished(Waits::ceiling());
        }
    }

    xcb_atom_t atom(const char* name)
    {
        // Passing 0 for only_if_exists makes the server create the atom when it is new.
        const auto cookie = xcb_intern_atom(m_c, 0, static_cast<uint16_t>(std::strlen(name)), name);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(m_c, cookie, nullptr);
        const xcb_atom_t value = reply->atom;
        std::free(reply);
        return value;
    }

    void setValues(xcb_window_t window, const char* property, xcb_atom_t type, const QList<uint32_t>& values)
    {
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, window, atom(property), type, 32,
                            static_cast<uint32_t>(values.size()), values.constData());
        xcb_flush(m_c);
    }

    // A top-level window of process `pid` on machine `host`, listed as a client.
    xcb_window_t client(uint32_t pid, const QByteArray& host)
    {
        // The window is never mapped; it is found only through the client list and its properties.
        const xcb_window_t window = xcb_generate_id(m_c);
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, window, m_root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        setValues(window, "_NET_WM_PID", XCB_ATOM_CARDINAL, {pid});
        // WM_CLIENT_MACHINE is written with format 8 and the name's length, without a terminating
        // NUL.
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 8,
                            static_cast<uint32_t>(host.size()), host.constData());
        m_clients << window;
        // The whole list is rewritten on every call, in creation order.
        setValues(m_root, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW, m_clients);
        return window;
    }

    // The windows asked to close since the last call: waits (at most the
    // tests' ceiling) for `expected` requests, which come from the other connection.
    QList<xcb_window_t> closeRequests(qsizetype expected)
    {
        QList<xcb_window_t> windows;
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            // A round trip, so that what the server has queued for us is read.
            std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_c)) {
                const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                // The mask clears the high bit the server sets on events sent by another client,
                // which is how these messages arrive.
                if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE && message->type == m_close
                    && message->format == 32)
                    windows << message->window;
                std::free(event);
            }
            // With expected 0 this returns after one pass and catches only what is already queued;
            // with 2 it keeps polling every 10 ms up to the ceiling.
            if (windows.size() >= expected || waited.elapsed() >= Waits::ceiling())
                return windows;
            QThread::msleep(10);
        }
    }

    static QByteArray hostName()
    {
        // The zeroed buffer and the size passed one short keep a final NUL even if the name is
        // cut.
        std::array<char, 256> name{};
        ::gethostname(name.data(), name.size() - 1);
        return QByteArray(name.data());
    }

    QProcess m_server;
    QByteArray m_display;
    xcb_connection_t* m_c = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_close = 0;
    QList<uint32_t> m_clients;
};

TEST_F(WindowCloseX11, asksEveryWindowOfThatProcessOnThisMachineAndNoOther)
{
    // Made after SetUp has filled m_display, and restored when the test ends.
    const ScopedDisplay display(m_display);
    const xcb_window_t first = client(4242, hostName());
    const xcb_window_t second = client(4242, hostName());
    client(777, hostName());
    client(5555, "another-machine");

    // A window manager that doesn't announce the request is not asked.
    EXPECT_EQ(WindowClose::request(4242), WindowClose::Result::refused);
    EXPECT_TRUE(closeRequests(0).isEmpty());

    setValues(m_root, "_NET_SUPPORTED", XCB_ATOM_ATOM, {atom("_NET_CLIENT_LIST"), m_close});
    EXPECT_EQ(WindowClose::request(4242), WindowClose::Result::asked);
    // Both windows of 4242 are asked, in client-list order, and none of those of 777 or of
    // another-machine.
    EXPECT_EQ(closeRequests(2), QList<xcb_window_t>({first, second}));

    EXPECT_EQ(WindowClose::request(9999), WindowClose::Result::refused);
    // 5555's only window is on another machine, so nothing of it is asked.
    EXPECT_EQ(WindowClose::request(5555), WindowClose::Result::refused);
    EXPECT_TRUE(closeRequests(0).isEmpty());
}

} // namespace

#pragma once

#include "platform/override_slot.h"

#include <QtCore/QtGlobal>

#include <functional>

// Asks a running program to quit the polite way: a close request to each of
// its top-level windows, as their close buttons would send, so the program
// can still ask about unsaved work. Never a signal. On X11 this is the
// window manager's _NET_CLOSE_WINDOW request for the windows whose _NET_WM_PID
// is the process (and whose WM_CLIENT_MACHINE, when set, is this machine).
namespace WindowClose {

enum class Result {
    asked,   // at least one window was asked to close
    refused, // no X11 display, a window manager that takes no such request, or no window of that process
};

[[nodiscard]] Result request(qint32 pid);

using Requester = std::function<Result(qint32 pid)>;
OverrideSlot<Requester>& requesterSlot();

// Answers for the display while it lives (tests).
using ScopedRequester = ScopedOverride<Requester, &requesterSlot>;

// Whether a close request can reach other programs' windows at all: an X11
// session. Controls that would ask are hidden where it can't, rather than
// left to fail in silence.
[[nodiscard]] bool available();

using Availability = std::function<bool()>;
OverrideSlot<Availability>& availabilitySlot();
using ScopedAvailability = ScopedOverride<Availability, &availabilitySlot>;

} // namespace WindowClose

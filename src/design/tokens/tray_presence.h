#pragma once

#include <optional>

// Whether the desktop has a tray for the app's icon. Asking may take a trip
// to the session bus, so the tray asks when it starts (in idle time, after
// the window's first frame) and whenever it refreshes, and the answer is
// remembered here for the screens that only mention it. Main thread only.
namespace TrayPresence {

// The last answer; none before anyone asked.
[[nodiscard]] std::optional<bool> known();

void remember(bool available);

// The remembered answer, else asked now (and remembered).
[[nodiscard]] bool answer();

// Asks the desktop now and remembers what it says.
bool ask();

// Back to not knowing (tests).
void forget();

} // namespace TrayPresence

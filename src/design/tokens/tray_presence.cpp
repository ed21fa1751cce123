/*
 * Keeps one remembered answer about tray availability for the whole process; ask() and remember()
 * set it, and forget() clears it.
 */
#include "design/tokens/tray_presence.h"

#include <QtWidgets/QSystemTrayIcon>

namespace {

std::optional<bool> g_known;

} // namespace

std::optional<bool> TrayPresence::known() { return g_known; }

void TrayPresence::remember(bool available) { g_known = available; }

// A remembered false is returned as it is, so Qt is asked only while nothing is remembered.
bool TrayPresence::answer() { return g_known ? *g_known : ask(); }

bool TrayPresence::ask()
{
    g_known = QSystemTrayIcon::isSystemTrayAvailable();
    return *g_known;
}

void TrayPresence::forget() { g_known.reset(); }

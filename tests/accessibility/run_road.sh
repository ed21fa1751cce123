#!/bin/sh
# The accessibility road, self-contained: its own X server, session bus and
# accessibility bus. Usage: run_road.sh APP PHOTO_MAKER
set -eu
HERE="$(cd "$(dirname "$0")" && pwd)"
exec xvfb-run -a -s "-screen 0 1400x900x24" dbus-run-session -- sh "$HERE/in_session.sh" "$1" "$2"

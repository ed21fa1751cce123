#!/bin/sh
# Inside a fresh session bus: the accessibility bus comes up, then the road
# runs against the app. Everything started here ends with it.
set -u
APP="$1"
PHOTOS="$2"
HERE="$(dirname "$0")"
/usr/libexec/at-spi-bus-launcher --launch-immediately &
LAUNCHER=$!
# The bus is there once the launcher answers on the session bus; the tries
# stop only a launcher that never answers (more of them for slower builds).
scale=${TOVALIN_TEST_TIME_SCALE:-1}
case $scale in '' | *[!0-9]* | 0) scale=1 ;; esac
tries=0
until dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1; do
    tries=$((tries + 1))
    if [ "$tries" -gt $((100 * scale)) ]; then
        echo "the accessibility bus did not start" >&2
        kill "$LAUNCHER" 2>/dev/null
        exit 1
    fi
    sleep 0.1
done
/usr/bin/python3 "$HERE/road.py" "$APP" "$PHOTOS"
status=$?
kill "$LAUNCHER" 2>/dev/null
wait "$LAUNCHER" 2>/dev/null
exit $status

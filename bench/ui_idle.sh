#!/bin/sh
# Processor use of the idle app: starts `tovalin` under Xvfb in a fresh
# home, lets it settle, then reads its /proc/<pid>/stat CPU ticks over 60 s.
# Budget: at most 0.2 % of one core with nothing moving, 3 % with ambient
# loops (the welcome's and the home screen's backdrops and robots).
#   bench/ui_idle.sh [BUILD_DIR] [SECONDS] [welcome|home]
# welcome (the default): a first start; home: a returning user's start.
set -eu
build=${1:-build/release}
seconds=${2:-60}
screen=${3:-welcome}
app="$build/bin/tovalin"
[ -x "$app" ] || { echo "ui_idle: no $app; build it first" >&2; exit 2; }
home=$(mktemp -d)
trap 'kill $pid 2>/dev/null || true; rm -rf "$home"' EXIT INT TERM
mkdir -p "$home/run" "$home/.config/Tovalin" && chmod 700 "$home/run"
[ "$screen" = home ] && printf '[General]\nonboarded_v1=true\ntour_v1=true\n' > "$home/.config/Tovalin/Tovalin.conf"
HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=xcb \
    xvfb-run -a "$app" &
sleep 5
pid=$(pgrep -n -f "^$app" || true)
[ -n "$pid" ] || { echo "ui_idle: the app did not start" >&2; exit 1; }
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
sleep "$seconds"
after=$(ticks)
echo "tovalin idle ($screen): $(echo "scale=3; 100 * ($after - $before) / $hz / $seconds" | bc) % of one core over ${seconds} s (budget 0.2 % still, 3 % with ambient loops)"

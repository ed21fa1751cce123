#!/bin/sh
# Processor use of the idle app: starts `tovalin` under Xvfb in a fresh
# home, lets it settle, then reads its /proc/<pid>/stat CPU ticks over 60 s.
# Budget: at most 0.2 % of one core with nothing moving, 3 % with ambient
# loops (the welcome's and the home screen's backdrops and robots).
#   bench/ui_idle.sh [BUILD_DIR] [SECONDS] [welcome|home|SCREEN]
# welcome (the default): a first start; home: a returning user's start;
# another screen's id (speed, say): a returning user's start on that screen.
set -eu
build=${1:-build/release}
seconds=${2:-60}
screen=${3:-welcome}
app="$build/bin/tovalin"
[ -x "$app" ] || { echo "ui_idle: no $app; build it first" >&2; exit 2; }
home=$(mktemp -d)
pid=""
# Only this run's own app is followed and ended: it writes its process id
# before it becomes the app, so another session's copy is never taken for it.
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$home"' EXIT INT TERM
mkdir -p "$home/run" "$home/.config/Tovalin" && chmod 700 "$home/run"
[ "$screen" != welcome ] && printf '[General]\nonboarded_v1=true\ntour_v1=true\n' > "$home/.config/Tovalin/Tovalin.conf"
open=""
case $screen in welcome|home) ;; *) open=$screen ;; esac
HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=xcb TOVALIN_BENCH_SCREEN="$open" \
    xvfb-run -a sh -c 'echo $$ > "$1"; exec "$2"' sh "$home/pid" "$app" &
sleep 5
pid=$(cat "$home/pid" 2>/dev/null || true)
[ -n "$pid" ] && [ -r "/proc/$pid/stat" ] || { echo "ui_idle: the app did not start" >&2; exit 1; }
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
sleep "$seconds"
after=$(ticks)
echo "tovalin idle ($screen): $(echo "scale=3; 100 * ($after - $before) / $hz / $seconds" | bc) % of one core over ${seconds} s (budget 0.2 % still, 3 % with ambient loops)"

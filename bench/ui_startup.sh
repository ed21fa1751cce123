#!/bin/sh
# Start-up time of the app under Xvfb, median of ten runs each: the time from
# launch until the first window is mapped and until it shows its first
# non-blank frame (bench/map_wait.cpp --paint: what a person sees, as a
# program may map an empty window well before drawing it), for `tovalin` and,
# the same way, for QDirStat, Stacer and BleachBit when they are installed
# (scripts/install-deps.sh --bench), and our ratio to the fastest of them for
# each (budget 0.5 for the map); and, with TOVALIN_REPORT_STARTUP=1, the
# milliseconds from main() to the screen area's first paint as the app
# itself sees it (budget 150) and the resident memory then (budget 150 MB).
#   bench/ui_startup.sh [BUILD_DIR]   (a release build: build/release)
set -eu
build=${1:-build/release}
app="$build/bin/tovalin"
mapwait="$build/bench/tovalin-map-wait"
[ -x "$app" ] || { echo "ui_startup: no $app; build it first" >&2; exit 2; }
[ -x "$mapwait" ] || { echo "ui_startup: no $mapwait; build it first" >&2; exit 2; }
runs=10
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT INT TERM

median() { sort -n | awk '{a[NR]=$1} END {if (NR==0) print "nan"; else if (NR%2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'; }

# Every program runs as in a desktop session: on its own X display, with a
# session bus (without one, a program that joins the bus starts a bus of its
# own, forking itself on the way, which no desktop user's start pays).
# Time from launch until a window of the program is mapped on the display,
# heard from the X server by tovalin-map-wait (polling the window tree from
# the shell would add a process per look to every figure).
# Prints "MAP PAINT". The display's root is plain black (-br), so a window
# not drawn yet shows one colour.
map_ms() {
    # Only its figures: a line another process of the session writes to the
    # same output (a tool's helper, the bus) counts for no run.
    xvfb-run -a -s "-screen 0 1280x1024x24 -br" dbus-run-session -- "$mapwait" --timeout-ms 20000 --paint -- "$@" \
        2>/dev/null | awk 'NF == 2 && $1 ~ /^[0-9.]+$/ && $2 ~ /^[0-9.]+$/'
}

# Each run of ours in a fresh home (no socket), as a returning user starts
# it: the welcome and the tour seen, so the first paint is a screen's, and
# the first launch's time already stored (the first launch writes it).
fresh_home() {
    home="$scratch/home$1"
    rm -rf "$home"
    mkdir -p "$home/run" "$home/.config/Tovalin" && chmod 700 "$home/run"
    printf '[General]\nfirstLaunch=%s\nonboarded_v1=true\ntour_v1=true\n' "$(date +%s)" > "$home/.config/Tovalin/Tovalin.conf"
}

i=0
: > "$scratch/paint"
: > "$scratch/rss"
: > "$scratch/ours"
while [ $i -lt $runs ]; do
    fresh_home $i
    out=$(HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/run" \
          TOVALIN_REPORT_STARTUP=1 QT_QPA_PLATFORM=xcb timeout 60 xvfb-run -a dbus-run-session -- "$app" 2>/dev/null)
    echo "$out" | awk '/^first-paint-ms/ {print $2}' >> "$scratch/paint"
    echo "$out" | awk '/^rss-kb/ {print $2}' >> "$scratch/rss"
    fresh_home $i
    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=xcb \
        map_ms "$app" >> "$scratch/ours"
    i=$((i + 1))
done
echo "tovalin: first paint $(median < "$scratch/paint") ms after main() (its own report, median of $runs, budget 150), rss $(median < "$scratch/rss") kB"
ours=$(awk '{print $1}' "$scratch/ours" | median)
oursPaint=$(awk '{print $2}' "$scratch/ours" | median)
echo "tovalin: first window mapped ${ours} ms, first non-blank frame ${oursPaint} ms after launch (median of $runs)"

fastest=""
fastestPaint=""
for tool in qdirstat stacer bleachbit; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool: not installed (scripts/install-deps.sh --bench)"; continue; }
    i=0
    : > "$scratch/$tool"
    while [ $i -lt $runs ]; do
        map_ms "$tool" >> "$scratch/$tool" || true
        i=$((i + 1))
    done
    t=$(awk '{print $1}' "$scratch/$tool" | median)
    p=$(awk '{print $2}' "$scratch/$tool" | median)
    echo "$tool: first window mapped ${t} ms, first non-blank frame ${p} ms after launch (median of $(wc -l < "$scratch/$tool"))"
    [ "$t" = nan ] && continue
    if [ -z "$fastest" ] || [ "$(echo "$t < $fastest" | bc)" = 1 ]; then fastest=$t; fi
    if [ -z "$fastestPaint" ] || [ "$(echo "$p < $fastestPaint" | bc)" = 1 ]; then fastestPaint=$p; fi
done
if [ -n "$fastest" ]; then
    echo "ratio to the fastest, window mapped: $(echo "scale=2; $ours / $fastest" | bc) (budget 0.50)"
    echo "ratio to the fastest, first non-blank frame: $(echo "scale=2; $oursPaint / $fastestPaint" | bc)"
fi

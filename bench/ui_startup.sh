#!/bin/sh
# Start-up time of the app under Xvfb: the median of ten runs of `tovalin`
# with TOVALIN_REPORT_STARTUP=1 (milliseconds from main() to the screen
# area's first paint, and the resident memory then), and, the same way, the
# time until the first window is mapped for QDirStat, Stacer and BleachBit
# when they are installed (scripts/install-deps.sh --bench). Prints our ratio
# to the fastest of them; the budget is 0.5.
#   bench/ui_startup.sh [BUILD_DIR]   (a release build: build/release)
set -eu
build=${1:-build/release}
app="$build/src/app/tovalin"
[ -x "$app" ] || { echo "ui_startup: no $app; build it first" >&2; exit 2; }
runs=10
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT INT TERM

median() { sort -n | awk '{a[NR]=$1} END {if (NR==0) print "nan"; else if (NR%2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'; }

# Our own report, in a fresh home each time (no socket), as a returning user
# starts it: the welcome and the tour seen, so the first paint is a screen's,
# and the first launch's time already stored (the first launch writes it).
i=0
: > "$scratch/ours"
: > "$scratch/rss"
while [ $i -lt $runs ]; do
    home="$scratch/home$i"
    mkdir -p "$home/run" "$home/.config/Tovalin" && chmod 700 "$home/run"
    printf '[General]\nfirstLaunch=%s\nonboarded_v1=true\ntour_v1=true\n' "$(date +%s)" > "$home/.config/Tovalin/Tovalin.conf"
    out=$(HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/run" \
          TOVALIN_REPORT_STARTUP=1 QT_QPA_PLATFORM=xcb timeout 60 xvfb-run -a "$app")
    echo "$out" | awk '/^first-paint-ms/ {print $2}' >> "$scratch/ours"
    echo "$out" | awk '/^rss-kb/ {print $2}' >> "$scratch/rss"
    i=$((i + 1))
done
ours=$(median < "$scratch/ours")
echo "tovalin: first paint ${ours} ms (median of $runs), rss $(median < "$scratch/rss") kB"

# Time from launch until a window of the program is mapped on the display.
map_ms() {
    xvfb-run -a sh -c '
        start=$(date +%s%N)
        "$@" >/dev/null 2>&1 &
        pid=$!
        while :; do
            if xwininfo -root -tree 2>/dev/null | grep -q "\"[^\"]\+\": (\"[^\"]*\""; then break; fi
            now=$(date +%s%N)
            [ $(( (now - start) / 1000000 )) -gt 20000 ] && break
            sleep 0.005
        done
        end=$(date +%s%N)
        kill $pid 2>/dev/null; wait $pid 2>/dev/null
        echo $(( (end - start) / 1000000 ))' sh "$@"
}

fastest=""
for tool in qdirstat stacer bleachbit; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool: not installed (scripts/install-deps.sh --bench)"; continue; }
    command -v xwininfo >/dev/null 2>&1 || { echo "xwininfo missing (x11-utils)"; break; }
    i=0
    : > "$scratch/$tool"
    while [ $i -lt $runs ]; do
        map_ms "$tool" >> "$scratch/$tool"
        i=$((i + 1))
    done
    t=$(median < "$scratch/$tool")
    echo "$tool: first window mapped ${t} ms (median of $runs)"
    if [ -z "$fastest" ] || [ "$(echo "$t < $fastest" | bc)" = 1 ]; then fastest=$t; fi
done
if [ -n "$fastest" ]; then
    echo "ratio to the fastest: $(echo "scale=2; $ours / $fastest" | bc) (budget 0.50)"
fi

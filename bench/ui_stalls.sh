#!/bin/sh
# Main-thread stalls through real work: builds a fixture home (bench/junk_home.py:
# ITEMS app caches, FILES files in all), starts `tovalin` in it under Xvfb with
# TOVALIN_BENCH_DRIVE=1 (the app scans everything from the home screen's
# button, opens the cleanup screen, ticks every finding, opens and confirms
# the move, then visits every screen) and pings its window every 20 ms with
# tovalin-ping-probe: the toolkit answers a ping on the main thread, so the
# slowest answer of a stretch is the longest the window stood frozen in it.
# Prints, per stretch, the work's own time beside the worst answer.
# Budgets: the scan and the confirmation (opening and confirming) at most
# 100 ms at 5 000 items, 150 ms at 10 000. Then the app's resident memory
# after every screen beside QDirStat's holding the same tree, when installed.
#   bench/ui_stalls.sh [ITEMS] [FILES] [BUILD_DIR]   (a release build: build/release)
# With UI_STALLS_HEAPTRACK=FILE the app runs under heaptrack, its record
# written to FILE.zst (`heaptrack_print FILE.zst` reads it); its times and
# memory then say nothing of a plain run.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
items=${1:-5000}
files=${2:-200000}
build=${3:-build/release}
app="$build/bin/tovalin"
probe="$build/bench/tovalin-ping-probe"
[ -x "$app" ] || { echo "ui_stalls: no $app; build it first" >&2; exit 2; }
[ -x "$probe" ] || { echo "ui_stalls: no $probe; build it first" >&2; exit 2; }
scratch=$(mktemp -d)
qpid=""
# Only this run's own QDirStat is ended (its process id is written before it
# starts), and the scratch folder goes once it has left.
trap '[ -n "$qpid" ] && kill "$qpid" 2>/dev/null; wait 2>/dev/null; rm -rf "$scratch"' EXIT INT TERM

home="$scratch/home"
python3 "$here/junk_home.py" "$home" "$items" "$files" >&2
mkdir -p "$home/run" "$home/.config/Tovalin" && chmod 700 "$home/run"
printf '[General]\nfirstLaunch=%s\nonboarded_v1=true\ntour_v1=true\n' "$(date +%s)" > "$home/.config/Tovalin/Tovalin.conf"

wrap=""
if [ -n "${UI_STALLS_HEAPTRACK:-}" ]; then
    command -v heaptrack >/dev/null 2>&1 || { echo "ui_stalls: heaptrack is not installed" >&2; exit 2; }
    wrap="heaptrack -o $UI_STALLS_HEAPTRACK"
fi

budget=100
[ "$items" -gt 5000 ] && budget=150

HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/run" TOVALIN_BENCH_DRIVE=1 QT_QPA_PLATFORM=xcb \
    xvfb-run -a dbus-run-session -- "$probe" --timeout-ms 900000 -- $wrap "$app" > "$scratch/out" 2>"$scratch/err" || {
    echo "ui_stalls: the drive did not end; the probe said:" >&2
    cat "$scratch/out" "$scratch/err" >&2
    exit 1
}

echo "tovalin, $items items in a home of $files files (release build; worst main-thread answer to a ping every 20 ms):"
awk -v budget="$budget" '
    /^work-ms / { work[$2] = $3 }
    /^switch-ms / { switched[$2] = $3 }
    /^frame-ms / { frame[$2] = $3 }
    /^rss-kb / { rss = $2 }
    /^phase / { name[++n] = $2; wall[$2] = $4; worst[$2] = $6; pings[$2] = $8 }
    END {
        printf "  %-22s %9s %9s %9s %9s %9s %7s\n", "stretch", "work ms", "wall ms", "switch ms", "frame ms", "worst ms", "pings"
        for (i = 1; i <= n; i++) {
            p = name[i]
            w = (p in work) ? work[p] : "-"
            mark = ""
            if (p == "scan" || p == "confirm-open" || p == "clean")
                mark = (worst[p] <= budget) ? "  (budget " budget ": ok)" : "  (budget " budget ": OVER)"
            else if (p ~ /^screen-/)
                mark = (worst[p] <= 50) ? "  (budget 50: ok)" : "  (budget 50: OVER)"
            if (p == "screen-settings")
                mark = mark ((frame[p] <= 100) ? " (first frame budget 100: ok)" : " (first frame budget 100: OVER)")
            printf "  %-22s %9s %9s %9s %9s %9s %7s%s\n", p, w, wall[p], (p in switched) ? switched[p] : "-",
                (p in frame) ? frame[p] : "-", worst[p], pings[p], mark
        }
        if (rss != "") printf "tovalin: resident memory after every screen %d kB\n", rss
    }' "$scratch/out"
ours=$(awk '/^rss-kb / { print $2 }' "$scratch/out")

# QDirStat holding the same tree: started on the home, its memory read once
# its processor time and its memory have both stood still for three seconds,
# five seconds at the earliest (it waits a moment before it starts reading).
if command -v qdirstat >/dev/null 2>&1; then
    QT_QPA_PLATFORM=xcb HOME="$scratch/qhome" xvfb-run -a \
        sh -c 'echo $$ > "$1"; exec qdirstat "$2"' sh "$scratch/qpid" "$home" >/dev/null 2>&1 &
    # The display comes up first: wait up to 20 s for the process id.
    tries=0
    while [ ! -s "$scratch/qpid" ] && [ $tries -lt 200 ]; do sleep 0.1; tries=$((tries + 1)); done
    qpid=$(cat "$scratch/qpid" 2>/dev/null || true)
    sleep 1
    last=-1
    still=0
    looks=0
    while [ -n "$qpid" ] && [ -r "/proc/$qpid/stat" ] && { [ $still -lt 6 ] || [ $looks -lt 10 ]; }; do
        now="$(awk '{print $14 + $15}' "/proc/$qpid/stat") $(awk '/^VmRSS:/ {print $2}' "/proc/$qpid/status")"
        if [ "$now" = "$last" ]; then still=$((still + 1)); else still=0; fi
        last=$now
        looks=$((looks + 1))
        sleep 0.5
    done
    if [ -n "$qpid" ] && [ -r "/proc/$qpid/status" ]; then
        theirs=$(awk '/^VmRSS:/ {print $2}' "/proc/$qpid/status")
        echo "qdirstat: resident memory holding the same tree $theirs kB"
        [ -n "$ours" ] && echo "ratio: $(echo "scale=2; $ours / $theirs" | bc) (budget 1.00)"
        kill "$qpid" 2>/dev/null || true
        qpid=""
    else
        echo "qdirstat: did not start"
    fi
    wait
else
    echo "qdirstat: not installed (scripts/install-deps.sh --bench)"
fi

#!/usr/bin/env bash
# The app's start before main(): how many shared libraries `tovalin` loads
# (ldd) and how long it takes to load them and exit, over 20 runs: without a
# display the app stops at once, so the time is nearly all the loader's. The
# codec libraries (FFmpeg's, libheif, exiv2) load with the codec module on a
# job's first use, not here. For scale: a program that only links Qt's
# libraries takes about 30 ms on the lead's machine; with the codec libraries
# linked, the app took about 110 ms.
#   bench/start_libraries.sh [BUILD_DIR]   (a release build: build/release)
set -euo pipefail
build=${1:-build/release}
app="$build/bin/tovalin"
[[ -x $app ]] || { echo "start_libraries: no $app; build it first" >&2; exit 2; }
command -v hyperfine >/dev/null || { echo "hyperfine is missing: scripts/install-deps.sh --bench" >&2; exit 2; }
json=$(mktemp)
trap 'rm -f "$json"' EXIT
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
hyperfine -N -i --warmup 3 --runs 20 --export-json "$json" "env QT_QPA_PLATFORM=none $app" >/dev/null 2>&1
load_after=$(cut -d' ' -f1-3 /proc/loadavg)
python3 - "$json" "$(ldd "$app" | wc -l)" "$load_before" "$load_after" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"][0]
print(f"tovalin before main(): {sys.argv[2]} libraries; load and exit {r['min']*1000:.1f} ms min, "
      f"{r['median']*1000:.1f} ms median, CPU {(r['user'] + r['system'])*1000:.1f} ms "
      f"(20 runs; load average {sys.argv[3]} before, {sys.argv[4]} after)")
PY

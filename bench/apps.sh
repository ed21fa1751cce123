#!/bin/sh
# The installed-apps listing, cold and warm, over this machine's data folders
# and over a fixture of 500 launcher entries; beside it, where Flatpak is
# installed, `flatpak list` timed the same way (two runs, the second warm).
# The listing reads dpkg's lists once per change of dpkg's records and saves
# what it read in the cache folder: the fixture is listed first without that
# saved reading, then with it. Where each listing's time went is printed on
# the error stream.
# Usage: bench/apps.sh [BUILD_DIR]   (a release build is what counts)
set -eu
build=${1:-build/release}
bench="$build/bench/tovalin-bench"
fixture=$(mktemp -d)
trap 'rm -rf "$fixture"' EXIT

echo "== this machine"
"$bench" apps
if command -v flatpak >/dev/null 2>&1; then
    for pass in cold warm; do
        start=$(date +%s%N)
        count=$(flatpak list --app --columns=application,size | wc -l)
        end=$(date +%s%N)
        printf 'flatpak %s\t%s apps\t%s ms\n' "$pass" "$count" "$(( (end - start) / 1000000 ))"
    done
else
    echo "flatpak: not installed here"
fi

echo "== fixture of 500 entries"
"$bench" make-apps "$fixture" 500
# Records changed in the last seconds are not saved: a change made in the same
# clock tick could hide behind their times.
sleep 3
echo "-- without a saved reading of dpkg's lists"
"$bench" apps "$fixture"
echo "-- with it"
"$bench" apps "$fixture"

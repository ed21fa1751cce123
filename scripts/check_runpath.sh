#!/bin/sh
# Fails when a program would look for its shared libraries in a folder that
# depends on where it is started from: an RPATH or RUNPATH entry that is empty
# (the loader reads it as the current folder) or relative without $ORIGIN.
#   scripts/check_runpath.sh PROGRAM...
set -eu
status=0
for program in "$@"; do
    paths=$(readelf -d "$program" | sed -n 's/.*(\(RPATH\|RUNPATH\)).*\[\(.*\)\]$/\2/p')
    [ -n "$paths" ] || continue
    # A leading, trailing or doubled colon is an empty entry.
    echo "$paths" | awk -v program="$program" -F: '{
        for (i = 1; i <= NF; i++)
            if ($i == "" || ($i !~ /^\// && $i !~ /^\$ORIGIN/ && $i !~ /^\$\{ORIGIN\}/)) bad = 1
        if (bad) printf "%s: a library search path entry depends on the current folder: [%s]\n", program, $0
    } END { exit bad }' || status=1
done
exit $status

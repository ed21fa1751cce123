#!/usr/bin/env bash
# check_needed.sh BINARY: BINARY names none of the codec libraries (FFmpeg's,
# libheif, exiv2) among the libraries it needs, so its start doesn't load
# them; they come with the codec module, opened on first use.
set -euo pipefail
needed=$(readelf -d "$1" | grep -F '(NEEDED)' || true)
[[ -n $needed ]] || { echo "readelf found no NEEDED entries in $1" >&2; exit 1; }
if found=$(grep -E 'lib(av(codec|format|util|filter|device)|sw(scale|resample)|heif|exiv2)' <<<"$needed"); then
  echo "$1 links codec libraries it should open through the codec module:" >&2
  echo "$found" >&2
  exit 1
fi
echo "$1 needs no codec library"

#!/usr/bin/env bash
# Installs the Debian packages the project needs; skips what is already there.
# Idempotent. Works as root or through sudo.
#   scripts/install-deps.sh          what the app and its tests need
#   scripts/install-deps.sh --bench  also what the benchmarks and fuzzers need
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

lists=("$here"/packages.d/*.txt)
if [[ ${1:-} == --bench ]]; then
  lists+=("$here"/packages.d/bench/*.txt)
fi

wanted=()
for list in "${lists[@]}"; do
  while read -r pkg _; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    wanted+=("$pkg")
  done <"$list"
done

missing=()
for pkg in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$pkg")
  fi
done

if ((${#missing[@]} == 0)); then
  echo "install-deps: every package is present"
  exit 0
fi

as_root=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "install-deps: run as root or install sudo" >&2; exit 1; }
  as_root=(sudo)
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

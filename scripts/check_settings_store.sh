#!/usr/bin/env bash
# scripts/check_settings_store.sh [SRC]: the user-defaults store is reached
# only by the folders that own it: the platform (which holds it), the typed
# settings in engine/prefs, the model (over the store it is given) and the
# app (which builds them). Every other folder reads and writes settings
# through Settings or the model's properties. Prints each use elsewhere as
# FILE:LINE: why, and exits 1 if there is any.
set -euo pipefail
src=$(cd "${1:-$(dirname "$0")/../src}" && pwd)

owners='^(platform|engine/prefs|model|app)/'
breaches=0
while IFS=: read -r file line _; do
  relative=${file#"$src"/}
  [[ $relative =~ $owners ]] && continue
  echo "src/$relative:$line: the settings store is reached outside its owners (use Settings or the model)"
  breaches=$((breaches + 1))
done < <(grep -rn --include='*.cpp' --include='*.h' 'Defaults::standard()' "$src" | sort || true)

if ((breaches > 0)); then
  echo "$breaches use(s) of the settings store outside its owners"
  exit 1
fi

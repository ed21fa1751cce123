#!/usr/bin/env bash
# The settings-store check on a small made-up src tree: it names exactly the
# uses outside the store's owners, and passes the owners' own.
set -euo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
put() { mkdir -p "$(dirname "$tree/$1")"; printf '%s\n' "${@:2}" >"$tree/$1"; }

put platform/defaults.cpp 'Defaults& Defaults::standard() { return *g; }'
put engine/prefs/settings.cpp 'Settings Settings::standard() { return Settings(Defaults::standard()); }'
put model/app_model.cpp 'int x = Defaults::standard().integer(k, 0);'
put app/main.cpp 'Defaults::setStandard(s);' 'auto& d = Defaults::standard();'
put engine/junk/scan.cpp 'int x;' 'Defaults::standard().set(k, 1);'
put design/gate.cpp 'const Defaults& d = Defaults::standard();'
put shell/tray.h '// Settings::standard() is fine'
put screens/settings/view.cpp 'void f();' 'void g();' 'connect(&Defaults::standard(), &Defaults::changed, this, f);'

expected="src/design/gate.cpp:1
src/engine/junk/scan.cpp:2
src/screens/settings/view.cpp:3"

if out=$("$check" "$tree" 2>&1); then
  echo "the check passed a tree that reaches the store outside its owners:"; echo "$out"; exit 1
fi
found=$(grep -o '^src/[^:]*:[0-9]*' <<<"$out" | sort)
if [[ $found != "$expected" ]]; then
  printf 'expected uses:\n%s\nthe check said:\n%s\n' "$expected" "$out"; exit 1
fi
echo "$out"

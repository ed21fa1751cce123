#!/usr/bin/env bash
# The layering check on a small made-up src tree: it names exactly the
# includes that break the layering, and passes the ones that keep to it.
set -euo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
put() { mkdir -p "$(dirname "$tree/$1")"; printf '#include %s\n' "${@:2}" >"$tree/$1"; }

put platform/notifier.cpp '"platform/notifier.h"' '<QtDBus/QDBusInterface>' '<QtNetwork/QLocalServer>'
put engine/ok.cpp '"platform/file_ops.h"' '<QtCore/QString>' '<sys/stat.h>'
put engine/widget.cpp '<QtWidgets/QWidget>'
put inspection/media/decode.cpp '<QtGui/QImage>' '<exiv2/exiv2.hpp>' '"engine/clutter/loose_file.h"'
put inspection/codecs/module/read.cpp '<QtGui/QImage>' '<exiv2/exiv2.hpp>' '<libavcodec/avcodec.h>' \
  '"inspection/media/photo_header.h"' '"platform/file_ops.h"'
put inspection/disk.cpp '<QtGui/QImage>' '<libheif/heif.h>'
put model/ok.cpp '"inspection/media/media_scanner.h"' '<QtConcurrent/QtConcurrentRun>'
put design/card.cpp '"model/app_model.h"' '"engine/base/module.h"' '<QtSvg/QSvgRenderer>'
put screens/home/home_screen.cpp '"screens/common/row.h"' '"screens/cleanup/cleanup_rows.h"' '"shell/window.h"'
put screens/apps/apps_view.cpp '"model/app_model.h"' '"model/app_environment.h"' '"model/work_pools.h"'
put shell/window.cpp '"model/app_model_internals.h"'
put model/app_model.cpp '"model/app_model_internals.h"' '"model/app_environment.h"'
put app/main.cpp '"shell/window.h"' '"screens/home/home_screen.h"' '<QtWidgets/QApplication>' \
  '"model/app_environment.h"' '"model/progress_relay.h"'

expected="src/app/main.cpp:5
src/design/card.cpp:1
src/engine/widget.cpp:1
src/inspection/codecs/module/read.cpp:5
src/inspection/disk.cpp:1
src/inspection/disk.cpp:2
src/inspection/media/decode.cpp:2
src/platform/notifier.cpp:3
src/screens/apps/apps_view.cpp:2
src/screens/apps/apps_view.cpp:3
src/screens/home/home_screen.cpp:2
src/screens/home/home_screen.cpp:3
src/shell/window.cpp:1"

if out=$("$check" "$tree" 2>&1); then
  echo "the check passed a tree that breaks the layering:"; echo "$out"; exit 1
fi
found=$(grep -o '^src/[^:]*:[0-9]*' <<<"$out" | sort)
if [[ $found != "$expected" ]]; then
  printf 'expected breaches:\n%s\nthe check said:\n%s\n' "$expected" "$out"; exit 1
fi
echo "$out"

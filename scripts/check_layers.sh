#!/usr/bin/env bash
# scripts/check_layers.sh [SRC]: every #include below SRC (default: src/) names
# only its own layer or the layers below it, and only the Qt modules and
# libraries its layer may use (docs: architecture.md, ui.md section 1).
# Prints each breach as FILE:LINE: why, and exits 1 if there is any.
set -euo pipefail
src=$(cd "${1:-$(dirname "$0")/../src}" && pwd)

# Project folders each layer may include.
declare -A layers=(
  [platform]="platform"
  [engine]="platform engine"
  [inspection]="platform engine inspection"
  [model]="platform engine inspection model"
  [design]="platform engine design"
  [shell]="platform engine inspection model design shell"
  [screens]="platform engine inspection model design screens"
  [app]="platform engine inspection model design shell screens app"
)
# Qt modules each layer may include; "*" is any. Below design, Qt Gui only
# in the media report's image decoding and the codec module. No QtNetwork:
# it would load Kerberos and proxy libraries with every start.
declare -A qt=(
  [platform]="QtCore QtDBus"
  [engine]="QtCore"
  [inspection]="QtCore"
  [inspection/media]="QtCore QtGui"
  [inspection/codecs/module]="QtCore QtGui"
  [model]="QtCore QtConcurrent"
  [design]="QtCore QtGui QtWidgets QtSvg"
  [shell]="*" [screens]="*" [app]="*"
)
# Libraries only one folder may include: the codec module, which the app
# opens on first use, so that they don't load at its start.
codecs=inspection/codecs/module
declare -A only=([exiv2]=$codecs [libheif]=$codecs [libavcodec]=$codecs [libavformat]=$codecs
  [libavutil]=$codecs [libswscale]=$codecs [libswresample]=$codecs)

# The model's own headers: its machinery stays inside it, and only what makes
# a model (the app, the model itself) sees what it reads of the machine, so a
# change there rebuilds no view.
declare -A private=([model/app_model_internals.h]="model" [model/work_pools.h]="model"
  [model/progress_relay.h]="model" [model/app_environment.h]="model app")

breaches=0
breach() { echo "$1:$2: $3"; breaches=$((breaches + 1)); }

# One pass over every include line: FILE:LINE:TEXT.
while IFS= read -r hit; do
  file=${hit%%:*} rest=${hit#*:}
  line=${rest%%:*} text=${rest#*:}
  rel=${file#"$src"/}
  layer=${rel%%/*}
  if [[ -z ${layers[$layer]:-} ]]; then
    breach "src/$rel" "$line" "no layer is called $layer"
    continue
  fi
  folder=$layer
  [[ $rel == inspection/media/* ]] && folder=inspection/media
  [[ $rel == $codecs/* ]] && folder=$codecs
  [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*([\"\<])([^\"\>]+) ]] || continue
  quote=${BASH_REMATCH[1]} name=${BASH_REMATCH[2]}
  top=${name%%/*}
  if [[ $quote == '<' ]]; then
    if [[ $name == Q* ]]; then
      if [[ $top != Qt* ]]; then
        breach "src/$rel" "$line" "<$name> names no Qt module (write <QtCore/${name}> and the like)"
      elif [[ ${qt[$folder]} != "*" && " ${qt[$folder]} " != *" $top "* ]]; then
        breach "src/$rel" "$line" "$folder may not include <$name> (Qt modules allowed: ${qt[$folder]})"
      fi
    elif [[ -n ${only[$top]:-} && $rel != "${only[$top]}"/* ]]; then
      breach "src/$rel" "$line" "only ${only[$top]} may include <$name>"
    fi
    continue
  fi
  # A quoted name is a path from src/, or from the file's folder if it lies there.
  target=$name
  if [[ -f ${file%/*}/$name ]]; then
    target=$(realpath -m --relative-to="$src" "${file%/*}/$name")
  fi
  top=${target%%/*}
  [[ -n ${layers[$top]:-} ]] || continue # generated files (moc, rcc)
  if [[ " ${layers[$layer]} " != *" $top "* ]]; then
    breach "src/$rel" "$line" "$layer may not include \"$name\" (layers allowed: ${layers[$layer]})"
  elif [[ -n ${private[$target]:-} && " ${private[$target]} " != *" $layer "* ]]; then
    breach "src/$rel" "$line" "\"$name\" belongs to the model; $layer may not include it"
  elif [[ $folder == "$codecs" && $top != inspection ]]; then
    # The module holds no engine or platform code: a copy of their state
    # would live apart from the app's.
    breach "src/$rel" "$line" "the codec module may include only inspection headers, not \"$name\""
  elif [[ $rel == screens/*/* && $target == screens/*/* ]]; then
    # screens/<module>/ sees its own folder and common/ only.
    own=${rel#screens/} other=${target#screens/}
    own=${own%%/*} other=${other%%/*}
    if [[ $other != "$own" && $other != common ]]; then
      breach "src/$rel" "$line" "screens/$own may not include another screen's \"$name\""
    fi
  fi
done < <(grep -rn --include='*.cpp' --include='*.h' '^[[:space:]]*#[[:space:]]*include' "$src" | sort -t: -k1,1 -k2,2n)

if ((breaches > 0)); then
  echo "check_layers: $breaches include(s) break the layering" >&2
  exit 1
fi
echo "check_layers: every include keeps to its layer"

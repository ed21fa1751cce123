#!/usr/bin/env bash
# APT's configuration read from files made to blow the reading up, beside
# `apt-config dump` over the same files, with the time ratio: 30 000 settings
# each cleared by "#clear", blocks 10 000 and 100 000 deep, and seven files
# each including the next 100 times. apt-config gets at most LIMIT seconds
# (30) and 2 GB of memory for each; past them it is reported as stopped.
#   bench/apt_config.sh [BUILD_DIR] [LIMIT]
set -euo pipefail
build=${1:-build/release}
limit=${2:-30}
bench="$build/bench/tovalin-bench"
[[ -x $bench ]] || { echo "build $bench first (scripts/build.sh release)" >&2; exit 2; }
for tool in apt-config python3 timeout; do
  command -v $tool >/dev/null || { echo "$tool is missing: it is what the reading is compared with" >&2; exit 2; }
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Each case is a machine root below $scratch/<case>. apt-config reads it
# through an APT_CONFIG file naming it as "Dir"; an include names a real
# path, which tovalin-bench reads below the root, so included files are
# written at both places.
python3 - "$scratch" <<'PY'
import os, sys
scratch = sys.argv[1]
on = 'APT::Periodic::Update-Package-Lists "1";\nAPT::Periodic::Unattended-Upgrade "1";\n'

def write(root, relative, text):
    path = os.path.join(root, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)

def case(name, files):
    root = os.path.join(scratch, name)
    for relative, text in files.items():
        write(root, relative, text)
        if relative.startswith("etc/apt/chain/"):
            write(root, root.lstrip("/") + "/" + relative, text)
    write(root, "var/lib/dpkg/status", "Package: unattended-upgrades\nStatus: install ok installed\n\n")
    write(scratch, name + ".conf", 'Dir "%s/";\nDir::State::status "/dev/null";\n' % root)

settings = "".join('Bench::Setting%d "1";\n' % i for i in range(30000))
clears = "".join("#clear Bench::Setting%d;\n" % i for i in range(30000))
case("clear", {"etc/apt/apt.conf.d/50many": settings + clears + on})

def nested(depth):
    return "a {\n" * depth + 'x "1";\n' + "};\n" * depth + on

case("deep-10000", {"etc/apt/apt.conf.d/50deep": nested(10000)})
case("deep-100000", {"etc/apt/apt.conf.d/50deep": nested(100000)})

chain = os.path.join(scratch, "includes", "etc/apt/chain")
files = {"etc/apt/apt.conf.d/50chain": '#include "%s/1.conf";\n' % chain, "etc/apt/chain/7.conf": on}
for i in range(1, 7):
    files["etc/apt/chain/%d.conf" % i] = ('#include "%s/%d.conf";\n' % (chain, i + 1)) * 100
case("includes", files)
PY

ms_now() { date +%s%N | awk '{ printf "%.1f", $1 / 1e6 }'; }

printf '%-12s %-34s %-34s %s\n' case tovalin-bench apt-config ratio
for name in clear deep-10000 deep-100000 includes; do
  root="$scratch/$name"
  # tovalin-bench: the reading, then its own time. The same files below the
  # root itself, where the chain's includes point, are the copies written above.
  ours=$("$bench" apt "$root")
  reading=$(head -n 1 <<<"$ours" | cut -f 3)
  ours_ms=$(tail -n 1 <<<"$ours" | awk '{ print $1 }')
  start=$(ms_now)
  set +e
  (ulimit -v 2097152; APT_CONFIG="$scratch/$name.conf" timeout "$limit" apt-config dump >"$scratch/dump" 2>&1)
  status=$?
  set -e
  apt_ms=$(awk -v a="$(ms_now)" -v b="$start" 'BEGIN { printf "%.1f", a - b }')
  if ((status == 0)); then
    apt_reading=$(grep -q '^APT::Periodic::Unattended-Upgrade "1";' "$scratch/dump" && echo on || echo off)
    apt="$apt_ms ms, $apt_reading"
    ratio=$(awk -v a="$ours_ms" -v b="$apt_ms" 'BEGIN { printf "%.4fx", a / b }')
  else
    why=$([[ $status == 124 ]] && echo "stopped at ${limit} s" || echo "failed ($status), out of memory")
    apt="$why"
    ratio=$(awk -v a="$ours_ms" -v b="$apt_ms" 'BEGIN { printf "< %.4fx", a / b }')
  fi
  printf '%-12s %-34s %-34s %s\n' "$name" "$ours_ms ms, $reading" "$apt" "$ratio"
done

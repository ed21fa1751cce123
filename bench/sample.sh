#!/usr/bin/env bash
# Times one process sample (`tovalin-bench sample`, after a warm-up sample)
# with 1 000 extra processes running, beside the processor time of `ps -e`.
# Only the processes of the session's app units are read, so it also reports
# the worst case: reading every process of the machine.
#   bench/sample.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build/release}
bench="$build/bench/tovalin-bench"
[[ -x $bench ]] || { echo "build $bench first (scripts/build.sh release)" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "/usr/bin/time is missing: scripts/install-deps.sh" >&2; exit 2; }

sleepers=()
cleanup() { ((${#sleepers[@]})) && kill "${sleepers[@]}" 2>/dev/null; wait 2>/dev/null || true; }
trap cleanup EXIT
for _ in $(seq 1000); do
  sleep 600 &
  sleepers+=($!)
done

report=$("$bench" sample 2>&1 >/dev/null)
echo "$report"
ps_cpu=$(/usr/bin/time -f '%U %S' ps -e 2>&1 >/dev/null | tail -n 1 | awk '{printf "%.1f", ($1 + $2) * 1000}')
python3 - "$report" "$ps_cpu" <<'PY'
import re, sys
wall, cpu = map(float, re.search(r"([\d.]+) ms wall, ([\d.]+) ms cpu", sys.argv[1]).groups())
ps = float(sys.argv[2])
ratio = cpu / ps if ps else float("nan")
print(f"sample: {wall:.2f} ms wall (target < 5), {cpu:.2f} ms cpu; ps -e {ps:.0f} ms cpu "
      f"(10 ms resolution); ratio {ratio:.3f}x (target <= 0.1)")
every = re.search(r"every process: ([\d.]+) ms cpu", sys.argv[1])
if every:
    print(f"worst case, every process in an app: {float(every.group(1)):.2f} ms cpu, "
          f"ratio {float(every.group(1)) / ps:.3f}x")
PY

#!/usr/bin/env bash
# Compresses a clip with `tovalin-bench compress` and with the ffmpeg tool at
# the same settings (libx265, same CRF and preset, hvc1, sound copied), in the
# same run, and prints the wall times, the processor use of each (user + system
# time over wall time) and the time and size ratios (ours / ffmpeg), with the
# load average before and after the run: other work on the machine skews both.
#   bench/compare_compress.sh [CLIP] [BUILD_DIR]
# Without CLIP it makes a 20-second 1080p H.264 clip with sound.
set -euo pipefail
build=${2:-build/release}
bench="$build/bench/tovalin-bench"
[[ -x $bench ]] || { echo "build $bench first (scripts/build.sh release)" >&2; exit 2; }
for tool in ffmpeg ffprobe hyperfine; do
  command -v $tool >/dev/null || { echo "$tool is missing: scripts/install-deps.sh --bench" >&2; exit 2; }
done
crf=$(grep -oP 'kCrf = \K[0-9]+' src/inspection/video/video_export.h)
preset=$(grep -oP 'kPreset = "\K[a-z]+' src/inspection/video/video_export.h)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
clip=${1:-}
if [[ -z $clip ]]; then
  clip="$work/clip.mp4"
  ffmpeg -v error -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=20" \
    -f lavfi -i "sine=frequency=440:duration=20" -c:v libx264 -crf 12 -preset veryfast -c:a aac "$clip"
fi
ext=${clip##*.}
cp "$clip" "$work/source.$ext"
src="$work/source.$ext"

ours_out="$work/source (compressed).mov"
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
hyperfine --runs 3 --export-json "$work/times.json" \
  --prepare "rm -f '$ours_out' '$work/ffmpeg.mov'" \
  "$bench compress '$src'" \
  "ffmpeg -v error -y -i '$src' -map 0:v:0 -map 0:a? -c:v libx265 -crf $crf -preset $preset -x265-params log-level=error -tag:v hvc1 -c:a copy '$work/ffmpeg.mov'" >&2
"$bench" compress "$src" >/dev/null || true
ffmpeg -v error -y -i "$src" -map 0:v:0 -map '0:a?' -c:v libx265 -crf "$crf" -preset "$preset" \
  -x265-params log-level=error -tag:v hvc1 -c:a copy "$work/ffmpeg.mov"

load_after=$(cut -d' ' -f1-3 /proc/loadavg)

python3 - "$work/times.json" "$ours_out" "$work/ffmpeg.mov" "$src" "$load_before" "$load_after" "$(nproc)" <<'PY'
import json, os, subprocess, sys
r = json.load(open(sys.argv[1]))["results"]
def cpu(run):
    return 100 * (run["user"] + run["system"]) / run["mean"]
def probe(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format=duration:stream=codec_type",
                          "-of", "json", path], capture_output=True, text=True).stdout
    j = json.loads(out)
    return float(j["format"]["duration"]), sum(s["codec_type"] == "audio" for s in j["streams"])
ours, theirs = r[0]["mean"], r[1]["mean"]
a, b = os.path.getsize(sys.argv[2]), os.path.getsize(sys.argv[3])
(d1, a1), (d0, a0) = probe(sys.argv[2]), probe(sys.argv[4])
print(f"time: tovalin-bench {ours:.2f}s at {cpu(r[0]):.0f}% CPU, ffmpeg {theirs:.2f}s at {cpu(r[1]):.0f}% CPU, "
      f"ratio {ours / theirs:.3f}x")
print(f"cpu: tovalin-bench {r[0]['user'] + r[0]['system']:.1f}s, ffmpeg {r[1]['user'] + r[1]['system']:.1f}s, "
      f"ratio {(r[0]['user'] + r[0]['system']) / (r[1]['user'] + r[1]['system']):.3f}x")
print(f"load average (1, 5, 15 min) on {sys.argv[7]} cores: {sys.argv[5]} before, {sys.argv[6]} after")
print(f"size: ours {a} bytes, ffmpeg {b} bytes, ratio {a / b:.4f}")
print(f"plays: duration {d1:.2f}s vs source {d0:.2f}s; audio streams {a1} vs source {a0}")
PY

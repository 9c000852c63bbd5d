#!/usr/bin/env bash
# Every benchmark in one command, printed as one table:
#   bash bench/run_all.sh [build folder]        (default: build-bench in the source tree)
# Builds what it needs (RelWithDebInfo unless the folder is already configured),
# makes its fixtures in a scratch folder (ffmpeg, sqlite3; nothing is downloaded),
# runs each benchmark and prints: figure, ours, reference, ratio, target, result.
# Each figure is the median of several runs against a reference measured in the
# same run on the same data.
# Settings (environment): LYRABOX_BENCH_RUNS (default 5), LYRABOX_BENCH_CPU_RUNS
# (default 3), LYRABOX_BENCH_MEDIA_SECONDS (default 60), LYRABOX_BENCH_JOBS
# (build jobs, default 1), LYRABOX_BENCH_TMP (scratch parent, default /tmp),
# LYRABOX_BENCH_NO_BUILD=1 (use the programs already built in the folder).
set -euo pipefail

src=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath -m "${1:-$src/build-bench}")
runs=${LYRABOX_BENCH_RUNS:-5}
cpu_runs=${LYRABOX_BENCH_CPU_RUNS:-3}
media_seconds=${LYRABOX_BENCH_MEDIA_SECONDS:-60}
jobs=${LYRABOX_BENCH_JOBS:-1}

log() { printf '%s\n' "$*" >&2; }

for tool in cmake ninja ffmpeg sqlite3 find gst-play-1.0 xvfb-run; do
  command -v "$tool" >/dev/null || { log "missing tool: $tool"; exit 1; }
done

# --- build ---------------------------------------------------------------
if [[ ! -f $build/CMakeCache.txt ]]; then
  launcher=()
  if command -v ccache >/dev/null; then
    export CCACHE_BASEDIR=$src CCACHE_NOHASHDIR=true
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >&2
fi
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt")
case $build_type in
  Release|RelWithDebInfo) ;;
  *) log "warning: $build is a '$build_type' build; figures are meant for Release or RelWithDebInfo" ;;
esac
if [[ ${LYRABOX_BENCH_NO_BUILD:-0} != 1 ]]; then
  log "building the benchmarks in $build ..."
  cmake --build "$build" -j "$jobs" --target lyraplay bench_library bench_playback bench_startup bench_balancer >&2
fi
bin=$build/bench/bin

load_at_start=$(cut -d' ' -f1-3 /proc/loadavg)

# --- fixtures --------------------------------------------------------------
scratch=$(mktemp -d "${LYRABOX_BENCH_TMP:-/tmp}/lyra-bench-all-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export LYRABOX_BENCH_TMP=$scratch
media=$scratch/media
mkdir -p "$media"
log "making ${media_seconds} s fixtures ..."
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "sine=frequency=440:duration=$media_seconds" \
  -ac 2 -ar 44100 -c:a libmp3lame -b:a 192k "$media/mp3.mp3"
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "sine=frequency=440:duration=$media_seconds" \
  -ac 2 -ar 44100 -c:a flac "$media/flac.flac"
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc2=size=1280x720:rate=25:duration=$media_seconds" \
  -f lavfi -i "sine=frequency=440:duration=$media_seconds" -c:v libx264 -preset veryfast -pix_fmt yuv420p \
  -c:a aac -b:a 128k -shortest "$media/h264_720p.mp4"

# A copy of the program folder with a 10,000-song library (20 genres, 1,000
# artists), and a private home and runtime folder for its start-ups.
app=$scratch/app
cp -r "$build/app" "$app"
sqlite3 "$app/MovieDataBaseEN.db" "
  WITH RECURSIVE g(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM g WHERE i < 20)
    INSERT INTO Genre (name) SELECT 'genre ' || i FROM g;
  WITH RECURSIVE a(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM a WHERE i < 1000)
    INSERT INTO Artist (name, yyID) SELECT 'artist ' || i, (i - 1) / 50 + 1 FROM a;
  WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < 10000)
    INSERT INTO Song (FilePath, SongName, SwanID, YYID, Serial)
    SELECT '$media/genre ' || ((i - 1) / 500 + 1) || '/artist ' || ((i - 1) / 10 + 1) || '/song ' || i || '.mp3',
           'song ' || i, (i - 1) / 10 + 1, (i - 1) / 500 + 1, i FROM s;"
mkdir -p "$scratch/home" "$scratch/runtime"
chmod 700 "$scratch/runtime"

# --- runs --------------------------------------------------------------------
figures=$scratch/figures
: >"$figures"
run() {  # name, command...: shows the command's detail lines, keeps its FIGURE lines
  local name=$1
  shift
  log ""
  log "== $name: $*"
  "$@" | tee -a "$figures" | { grep -v '^FIGURE' || true; } >&2
}

run "library build, tree load, tree memory" "$build/bench/library/bench_library" --runs "$runs"
run "item start" "$bin/bench_playback" start "$media/mp3.mp3" $((2 * runs - 1))  # cheap: more runs
run "playback cost" "$bin/bench_playback" cpu "$cpu_runs" "$media/mp3.mp3" "$media/flac.flac" "$media/h264_720p.mp4"
log ""
log "== balancer walk vs memcpy: $bin/bench_balancer (medians of $runs repetitions)"
"$bin/bench_balancer" --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true \
  --benchmark_format=csv --benchmark_filter='BM_Memcpy|BM_BalanceFrames/s16_left' 2>/dev/null >"$scratch/balancer.csv"
grep median "$scratch/balancer.csv" >&2
awk -F, '
  /_median"?,/ {
    name = $1; gsub(/"/, "", name); n = split(name, part, "/"); size = part[n]; sub(/_median/, "", size)
    if (name ~ /Memcpy/) ref[size] = $4; else ours[size] = $4  # CPU time: steadier on a shared machine
  }
  END {
    for (size in ours) {
      bytes = size + 0
      label = bytes >= 1048576 ? bytes / 1048576 "MiB" : bytes / 1024 "KiB"
      printf "FIGURE balancer_%s_ns %s %s %.4f\n", label, ours[size], ref[size], ours[size] / ref[size]
    }
  }' "$scratch/balancer.csv" >>"$figures"
run "start-up" env HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime" \
  LYRABOX_AUDIO_SINK="fakesink sync=true" LYRABOX_VIDEO_SINK="fakesink sync=true" \
  xvfb-run -a "$bin/bench_startup" measure "$runs" "$app/lyraplay" "$media/mp3.mp3"

# --- table -------------------------------------------------------------------
cpu_model=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)
memory=$(awk '/MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)
echo
echo "Lyrabox benchmarks, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, $cpu_model, $memory, $build_type build"
echo "Load average at the start: $load_at_start; at the end: $(cut -d' ' -f1-3 /proc/loadavg)."
echo "Medians of $runs runs ($((2 * runs - 1)) for item start, $cpu_runs for playback cost, ${media_seconds} s media); ratio = median of the"
echo "per-run ratios ours / reference (each pair measured in the same run); balancer: ratio of the CPU-time medians."
echo
awk '
  BEGIN {
    # figure name: label, unit, reference label, target (max ratio; 0 = none set)
    figure["library_build_s"]    = "1. Library build, 100,000 files, no pauses|s|find, same tree|2.0"
    figure["tree_load_s"]        = "2. Tree load, 100,000 songs|s|sqlite3 tool, same rows|5.0"
    figure["tree_heap_MiB"]      = "2. Memory of the loaded tree (heap)|MiB|-|0"
    figure["tree_resident_MiB"]  = "2. Memory of the loaded tree (resident)|MiB|-|0"
    figure["item_start_ms"]      = "3. Item start to first buffer (graph)|ms|plain playbin|1.2"
    figure["cpu_mp3_s"]          = "4. CPU, MP3|s|gst-play-1.0|1.1"
    figure["cpu_flac_s"]         = "4. CPU, FLAC|s|gst-play-1.0|1.1"
    figure["cpu_h264_720p_s"]    = "4. CPU, 720p H.264 video|s|gst-play-1.0|1.1"
    figure["balancer_4KiB_ns"]   = "5. Balancer walk, 4 KiB s16|ns|memcpy|0"
    figure["balancer_64MiB_ns"]  = "5. Balancer walk, 64 MiB s16|ns|memcpy|0"
    figure["startup_shown_ms"]   = "6. Start-up to main window shown|ms|bare Qt window|0"
    figure["startup_settled_ms"] = "6. Start-up until idle (library loaded)|ms|bare Qt window|0"
    figure["second_start_ms"]    = "6. Second instance, start to exit|ms|bare Qt program|0"
    fmt = "%-44s %12s %12s %-26s %7s %8s %s\n"
    printf fmt, "figure", "ours", "reference", "(reference is)", "ratio", "target", "result"
  }
  $1 == "FIGURE" {
    split(figure[$2], s, "|")
    label = s[1] == "" ? $2 : s[1]
    ours = sprintf("%.3g %s", $3, s[2]); ref = $4 > 0 ? sprintf("%.3g %s", $4, s[2]) : "-"
    ratio = $4 > 0 ? sprintf("%.2f", $5) : "-"
    target = s[4] > 0 ? sprintf("<= %.1f", s[4]) : "none"
    result = s[4] > 0 ? ($5 <= s[4] ? "PASS" : "FAIL") : "reported"
    printf fmt, label, ours, ref, s[3], ratio, target, result
  }' "$figures"

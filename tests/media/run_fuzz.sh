#!/bin/sh
# Runs a built libFuzzer binary for a bounded time on a corpus folder.
#   run_fuzz.sh <fuzz binary> <seconds> <corpus folder> [extra libFuzzer options...]
# New inputs land in the corpus folder; a crash leaves crash-* in the current
# folder and makes the script fail. Builds nothing.
set -eu
if [ $# -lt 3 ]; then
    echo "usage: $0 <fuzz binary> <seconds> <corpus folder> [libFuzzer options...]" >&2
    exit 2
fi
binary=$1
seconds=$2
corpus=$3
shift 3
[ -x "$binary" ] || { echo "$0: not an executable: $binary" >&2; exit 2; }
mkdir -p "$corpus"
exec "$binary" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "$@" "$corpus"

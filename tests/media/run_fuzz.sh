#!/bin/sh
# Runs a built libFuzzer binary for a bounded time. Builds nothing.
#   run_fuzz.sh <fuzz binary> <seconds> <corpus folder> [seed folders...] [libFuzzer options...]
# The corpus folder (made when missing) receives the new inputs; seed folders
# (for example tests/media/cue_corpus) are only read. A crash leaves crash-*
# in the current folder and makes the script fail.
# Example: tests/media/run_fuzz.sh build/tests/bin/fuzz_cuesheet 300 /tmp/cue-work tests/media/cue_corpus
set -eu
if [ $# -lt 3 ]; then
    echo "usage: $0 <fuzz binary> <seconds> <corpus folder> [seed folders...] [libFuzzer options...]" >&2
    exit 2
fi
binary=$1
seconds=$2
corpus=$3
shift 3
[ -x "$binary" ] || { echo "$0: not an executable: $binary" >&2; exit 2; }
case $seconds in
    ''|*[!0-9]*) echo "$0: seconds must be a whole number: $seconds" >&2; exit 2 ;;
esac
mkdir -p "$corpus"
exec "$binary" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "$corpus" "$@"

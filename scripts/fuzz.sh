#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan inside) and runs each
# for a bounded time on a scratch corpus seeded from the committed seeds.
#   bash scripts/fuzz.sh [seconds per target, default 60]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
build="$here/build-fuzz"
targets=(fuzz_decipher fuzz_cuesheet fuzz_keyfile fuzz_handover fuzz_path_title fuzz_filter_value fuzz_lrc fuzz_cdg fuzz_kar)

launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$here" CCACHE_NOHASHDIR=true CCACHE_MAXSIZE=8G
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLYRABOX_FUZZ=ON "${launcher[@]}" >/dev/null
cmake --build "$build" --target "${targets[@]}"

declare -A seeds=([fuzz_cuesheet]="$here/tests/media/cue_corpus")
for t in fuzz_handover fuzz_path_title fuzz_filter_value; do seeds[$t]="$here/tests/reliability/fuzz_seeds/$t"; done
for format in lrc cdg kar; do seeds[fuzz_$format]="$here/tests/playback/karaoke/corpus/$format"; done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
for t in "${targets[@]}"; do
  echo "== $t for ${seconds}s"
  seed=()
  [[ -n "${seeds[$t]:-}" && -d "${seeds[$t]}" ]] && seed=("${seeds[$t]}")
  bash "$here/tests/media/run_fuzz.sh" "$build/tests/bin/$t" "$seconds" "$work/corpus-$t" "${seed[@]}"
done

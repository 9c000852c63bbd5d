#!/usr/bin/env bash
# Installs what Lyrabox needs on Debian 12, builds it, and then either starts the
# player (run) or runs the whole test suite (test). Safe to run again: it
# installs only what is missing and rebuilds only what changed.
#
#   bash scripts/lyrabox.sh run [files...]
#   bash scripts/lyrabox.sh test
#   bash scripts/lyrabox.sh sanitize     (the test suite under ASan + UBSan)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mode=${1:-run}
shift || true

packages=(
  g++ cmake ninja-build pkg-config ccache clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libgl-dev sqlite3 libsqlite3-dev libx11-dev
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev libgstreamer-plugins-bad1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  gstreamer1.0-plugins-ugly gstreamer1.0-libav gstreamer1.0-tools
  libmediainfo-dev libasound2-dev libgtest-dev libbenchmark-dev
  gstreamer1.0-plugins-base-apps ffmpeg sox dvdauthor fonts-noto-cjk xvfb xauth x11-utils xdotool dbus dbus-daemon
)
if [[ -f "$here/scripts/packages.extra" ]]; then
  mapfile -t extra < <(grep -v '^\s*#' "$here/scripts/packages.extra" | grep -v '^\s*$')
  packages+=("${extra[@]}")
fi

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [[ ${#missing[@]} -eq 0 ]] && return
  local sudo=()
  [[ $(id -u) -ne 0 ]] && sudo=(sudo)
  "${sudo[@]}" apt-get update
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# ccache keeps compiled objects between builds; paths are taken relative to the
# source folder, so a fresh clone elsewhere reuses them.
export CCACHE_BASEDIR="$here" CCACHE_NOHASHDIR=true CCACHE_MAXSIZE=8G
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

build() {  # build <folder> [cmake options...]
  local dir=$1; shift
  cmake -S "$here" -B "$dir" -G Ninja "${launcher[@]}" "$@" >/dev/null
  cmake --build "$dir"
}

install_missing
case "$mode" in
  run)
    build "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    exec "$here/build/app/lyraplay" "$@"
    ;;
  test)
    build "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    ctest --test-dir "$here/build" --output-on-failure -j2
    ;;
  sanitize)
    build "$here/build-asan" -DCMAKE_BUILD_TYPE=Debug -DLYRABOX_SANITIZE=ON
    ctest --test-dir "$here/build-asan" --output-on-failure -j2
    ;;
  *)
    echo "usage: $0 run [files...] | test | sanitize" >&2
    exit 2
    ;;
esac

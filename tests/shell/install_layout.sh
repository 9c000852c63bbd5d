#!/bin/bash
# Installs the build into a temporary prefix, checks that every file is in its
# place, then starts the installed program (offscreen, on a private session
# bus, with a temporary data home): it must create the user's library from the
# template in the data home, write nothing beside its executable, appear on
# the bus as a media player and end on the player's Quit call.
# Usage: install_layout.sh <build folder>     (exit 77: skipped)
set -u
build=$1

for tool in dbus-run-session dbus-send cmp; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
# The program must run on a bus of its own, never on the desktop's.
if [ -z "${LYRA_PRIVATE_BUS:-}" ]; then
  LYRA_PRIVATE_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi

scratch=${LYRABOX_TEST_TMP:-/tmp}
mkdir -p "$scratch" && tmp=$(mktemp -d "$scratch/install.XXXXXX") || exit 1
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log"; fail "cmake --install"; }

expected=(
  bin/lyraplay
  share/lyrabox/Index.htm
  share/lyrabox/MovieDataBaseEN.db
  share/applications/lyrabox.desktop
  share/metainfo/org.lyrabox.Lyrabox.metainfo.xml
  share/icons/hicolor/scalable/apps/lyrabox.svg
)
for size in 16 24 32 48 64 128 256; do expected+=("share/icons/hicolor/${size}x${size}/apps/lyrabox.png"); done
for file in "${expected[@]}"; do
  [ -s "$prefix/$file" ] || fail "$file is not installed"
done
[ -x "$prefix/bin/lyraplay" ] || fail "bin/lyraplay is not executable"
# Each icon is a PNG of its folder's size (width and height from its IHDR header).
for size in 16 24 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/lyrabox.png
  [ "$(head -c 4 "$icon" | od -An -c | tr -d ' ')" = '211PNG' ] || fail "$icon is not a PNG"
  read -r _ _ w2 w3 _ _ h2 h3 <<<"$(od -An -tu1 -j16 -N8 "$icon")"
  [ $((w2 * 256 + w3)) -eq "$size" ] && [ $((h2 * 256 + h3)) -eq "$size" ] || fail "$icon is not ${size}x${size}"
done
grep -qx 'Exec=lyraplay %f' "$prefix/share/applications/lyrabox.desktop" || fail "desktop entry Exec"
grep -qx 'Icon=lyrabox' "$prefix/share/applications/lyrabox.desktop" || fail "desktop entry Icon"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/lyrabox.desktop" || fail "desktop entry is not valid"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/org.lyrabox.Lyrabox.metainfo.xml" || fail "metainfo is not valid"
fi

# The installed program, started as a user would, with its data home empty.
export HOME=$tmp/home XDG_DATA_HOME=$tmp/data-home XDG_CONFIG_HOME=$tmp/config XDG_RUNTIME_DIR=$tmp/runtime
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen LYRABOX_AUDIO_SINK=fakesink LYRABOX_VIDEO_SINK=fakesink
(cd "$tmp" && exec "$prefix/bin/lyraplay") >"$tmp/run.log" 2>&1 &
pid=$!

library=$XDG_DATA_HOME/Lyrabox/MovieDataBaseEN.db
service=org.mpris.MediaPlayer2.lyrabox
onBus() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
    "string:$service" 2>/dev/null | grep -q 'boolean true'
}
for _ in $(seq 200); do
  [ -f "$library" ] && onBus && break
  kill -0 "$pid" 2>/dev/null || { cat "$tmp/run.log"; fail "the installed program ended early"; }
  sleep 0.1
done
[ -f "$library" ] || fail "no library in the data home"
onBus || fail "$service is not on the bus"
cmp -s "$library" "$prefix/share/lyrabox/MovieDataBaseEN.db" || fail "the library is not a copy of the template"
[ "$(ls "$prefix/bin")" = lyraplay ] || fail "files written beside the executable: $(ls "$prefix/bin")"

identity=$(dbus-send --session --print-reply --dest=$service /org/mpris/MediaPlayer2 \
  org.freedesktop.DBus.Properties.Get string:org.mpris.MediaPlayer2 string:Identity)
echo "$identity" | grep -q '"Lyrabox"' || fail "Identity: $identity"

dbus-send --session --print-reply --dest=$service /org/mpris/MediaPlayer2 org.mpris.MediaPlayer2.Quit >/dev/null ||
  fail "Quit call"
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program did not end on Quit"
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || { cat "$tmp/run.log"; fail "the program ended with status $status"; }
echo "PASS"

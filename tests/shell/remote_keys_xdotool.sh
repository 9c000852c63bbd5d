#!/usr/bin/env bash
# The real program under Xvfb, driven by key presses of the default remote
# keys (the key file the editor saves when nothing is changed): F10 steps the
# karaoke channel to the left channel on both speakers, F4 exits. What was
# played is captured and checked.
#   remote_keys_xdotool.sh <lyraplay> <empty library database>
set -euo pipefail
player=$1
database=$2
for tool in Xvfb xdotool sox python3; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool missing"; exit 77; }
done

work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null || true; kill $pid 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
display=:$(( 90 + RANDOM % 100 ))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done

# A program folder of its own: the player, its empty library and the key file.
mkdir "$work/app"
cp "$player" "$database" "$work/app/"
printf '%s\r\n' '[RemoteKey]' 'Video full screen=F2' 'Exit program=F4' 'Play=F6' 'Pause=F7' 'Repeat=F8' \
  'Next song=F9' 'Karaoke channel=F10' 'Main menu=F11' 'Open play list=F12' 'Back=Esc' 'Increase volume=+' \
  'Decrease volume=-' 'Play list top=[' 'Play list down=]' 'Delete=Delete' > "$work/app/remote control key.ini"
player="$work/app/$(basename "$player")"

# Eight seconds with 440 Hz on the left and 880 Hz on the right.
sox -n -r 44100 -c 2 -b 16 "$work/karaoke.wav" synth 8 sine 440 sine 880 vol 0.5
raw="$work/out.raw"

env DISPLAY="$display" XDG_RUNTIME_DIR="$work/runtime" HOME="$work" QT_QPA_PLATFORM=xcb \
    LYRABOX_AUDIO_SINK="audioconvert ! audioresample ! audio/x-raw,format=S16LE,rate=44100,channels=2 ! filesink location=$raw sync=true" \
    LYRABOX_VIDEO_SINK="fakesink" \
    "$player" "$work/karaoke.wav" >"$work/player.log" 2>&1 &
pid=$!

window=$(DISPLAY=$display xdotool search --sync --onlyvisible --name Lyrabox | head -n 1)
sleep 3  # start-up timer, the item change and a second of playing
DISPLAY=$display xdotool windowfocus --sync "$window"
DISPLAY=$display xdotool key F10
sleep 2.5
DISPLAY=$display xdotool key F4
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then echo "FAIL: F4 did not end the program"; exit 1; fi

python3 - "$raw" <<'PY'
import array, sys
data = array.array('h', open(sys.argv[1], 'rb').read())
left, right = data[0::2], data[1::2]
rate = 44100

def hz(samples):
    crossings = sum(1 for a, b in zip(samples, samples[1:]) if (a < 0) != (b < 0))
    return crossings / 2 / (len(samples) / rate)

def window(channel, start, seconds):
    return channel[int(start * rate):int((start + seconds) * rate)]

total = len(left) / rate
if total < 2.5:
    sys.exit(f"FAIL: only {total:.1f} s were played")
first = (hz(window(left, 0.2, 0.5)), hz(window(right, 0.2, 0.5)))
last = (hz(window(left, total - 0.7, 0.5)), hz(window(right, total - 0.7, 0.5)))
print(f"played {total:.1f} s; at the start {first[0]:.0f}/{first[1]:.0f} Hz, at the end {last[0]:.0f}/{last[1]:.0f} Hz")
near = lambda f, g: abs(f - g) < 0.06 * g
if not (near(first[0], 440) and near(first[1], 880)):
    sys.exit("FAIL: the item did not start in stereo")
if not (near(last[0], 440) and near(last[1], 440)):
    sys.exit("FAIL: F10 did not put the left channel on both speakers")
PY
echo "1 passed, 0 failed"

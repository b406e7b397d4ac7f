#!/usr/bin/env bash
# The editor in a real window under Xvfb, driven by xdotool as a user drives it: during
# F5 playback (the cursor not following the music) a note is typed into the pattern
# grid, undone, another typed, and the song saved. The saved song must hold exactly the
# second note, and the sound card (SDL's disk driver, a recording) must still be playing
# music after the edits. Exit 77 (skipped) without Xvfb or xdotool.
# Usage: edit_while_playing.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || exit 77

work=$(mktemp -d)
display=:$((200 + RANDOM % 100))
xvfb=""
editor=""
cleanup() {
  [ -z "$editor" ] || kill -KILL "$editor" 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cp "$source/examples/music-box-clockwork-garden.kxsong" "$work/song.kxsong"
mkdir -p "$work/config/Vantrel"
printf '[Options]\nFollowPlay=off\nNoteKeyLayout=standard\n' >"$work/config/Vantrel/Trillix.conf"
Xvfb "$display" -screen 0 1366x768x24 -nolisten tcp &
xvfb=$!
sleep 1
# The tests run with the offscreen platform; this one needs the real X window.
QT_QPA_PLATFORM=xcb DISPLAY=$display XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/config SDL_AUDIODRIVER=disk \
  SDL_DISKAUDIOFILE=$work/heard.raw "$build/src/ui/trillix" "$work/song.kxsong" &
editor=$!

x() { DISPLAY=$display xdotool "$@"; }
window=""
for _ in $(seq 100); do
  window=$(x search --onlyvisible --name 'Trillix' 2>/dev/null | head -1) && [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] || { echo "no editor window came up" >&2; exit 1; }
sleep 1
# No window manager gives focus here: a click into the pattern grid does. Then to row 8
# of channel 1.
x mousemove --window "$window" 120 320 click 1
x key ctrl+Home
for _ in $(seq 8); do x key Down; done
x key F5
sleep 1
x key z          # a note in row 8 while the music plays; the cursor moves on to row 9
x key ctrl+z     # undone: row 8 has its note back
x key x          # another note, in row 9
sleep 2
before=$(stat -c %s "$work/heard.raw")
sleep 1
x key F8
x key ctrl+s
sleep 1

python3 - "$work/song.kxsong" "$work/heard.raw" "$before" <<'PY'
import struct, sys
song = open(sys.argv[1], 'rb').read()
start = song.index(b'PatternName=', song.index(b':PATTERNDATA'))
cells = song.index(b'\0', start) + 1
length, _ = struct.unpack('<ii', song[cells:cells + 8])
chan1 = song[cells + 8:cells + 8 + length]
# Grid row r is pattern row r + 1: row 8 keeps the example's note, row 9 holds D-3.
assert chan1[8] == 27, f"row 8 holds {chan1[8]}, not the example's note after the undo"
assert chan1[9] == 20, f"row 9 holds {chan1[9]}, not the note typed while playing"
heard = open(sys.argv[2], 'rb').read()
last_second = heard[int(sys.argv[3]):]
assert len(last_second) > 44100 // 2, "the sound card stopped getting samples while the music played"
assert any(s != 128 for s in last_second), "the music went silent after the edits"
print(f"edit_while_playing: row 9 = {chan1[9]}, row 8 = {chan1[8]}, {len(heard)} samples heard")
PY

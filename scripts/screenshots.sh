#!/usr/bin/env bash
# Takes the manual's pictures of the editor under Xvfb: the main window on a 1366x768
# screen at scale 1 and on a 2560x1440 screen at scale 2, each in the light and the dark
# theme with an example song playing (so the oscilloscope shows the sound), the Phaser1
# and Savage editors, and the dialogs that key presses open. They go into docs/images,
# reduced to 256 colours. For checking the look on a small screen at scale 2, it also
# takes the main window on a 1600x1000 screen at scale 2 into CHECK_DIR (default
# BUILD_DIR/screenshots; not part of the manual).
# Needs Xvfb, xdotool, ImageMagick's `import` and pngquant.
# Usage: scripts/screenshots.sh [BUILD_DIR] [CHECK_DIR]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$here/build}
manual=$here/docs/images
checks=${2:-$build/screenshots}
examples=$here/examples
mkdir -p "$manual" "$checks"

display=""
xvfb=""
editor=""
config=""

# start_editor WIDTH HEIGHT SCALE THEME SONG: a fresh screen, settings and editor with SONG.
start_editor() {
  local width=$1 height=$2 scale=$3 theme=$4 song=$5
  display=:$((90 + RANDOM % 100))
  config=$(mktemp -d)
  mkdir -p "$config/Vantrel"
  printf '[Options]\nTheme=%s\n' "$theme" >"$config/Vantrel/Trillix.conf"
  Xvfb "$display" -screen 0 "${width}x${height}x24" -nolisten tcp &
  xvfb=$!
  sleep 1
  DISPLAY=$display XDG_CONFIG_HOME=$config XDG_DATA_HOME=$config QT_SCALE_FACTOR=$scale SDL_AUDIODRIVER=dummy \
    "$build/src/ui/trillix" "$song" &
  editor=$!
  window_named 'Trillix' >/dev/null
  sleep 1
  # No window manager gives focus here: a click into the pattern grid does.
  x mousemove --window "$(window_named 'Trillix')" $((120 * scale)) $((320 * scale)) click 1
}

stop_editor() {
  kill -KILL "$editor" 2>/dev/null || true
  wait "$editor" 2>/dev/null || true
  kill "$xvfb"
  wait "$xvfb" 2>/dev/null || true
  rm -rf "$config"
}

x() { DISPLAY=$display xdotool "$@"; }

# The first window whose title holds NAME, once it is there.
window_named() {
  local found=""
  for _ in $(seq 50); do
    found=$(x search --onlyvisible --name "$1" 2>/dev/null | head -1) && [ -n "$found" ] && break
    sleep 0.2
  done
  [ -n "$found" ] || { echo "screenshots: no window named '$1' came up" >&2; return 1; }
  echo "$found"
}

# grab FILE [WINDOW_NAME]: the whole screen, or the named window alone.
grab() {
  local file=$1 target=root
  [ $# -lt 2 ] || target=$(window_named "$2")
  sleep 0.5
  DISPLAY=$display import -window "$target" "$file"
  echo "$file"
}

# A picture for the manual: 256 colours keep it small.
keep_small() { pngquant --force --skip-if-larger --strip --output "$1" 256 "$1" || true; }

# main_window NAME THEME SONG [WIDTH HEIGHT SCALE]: the window playing SONG.
main_window() {
  start_editor "${4:-1366}" "${5:-768}" "${6:-1}" "$2" "$examples/$3"
  x key F5
  sleep 2
  grab "$manual/$1.png" 'Trillix'
  keep_small "$manual/$1.png"
  stop_editor
}

# dialog NAME TITLE KEYS...: the dialog that KEYS open over the window, stopped.
dialog() {
  local name=$1 title=$2
  shift 2
  start_editor 1366 768 1 light "$examples/music-box-clockwork-garden.kxsong"
  x key "$@"
  grab "$manual/$name.png" "$title"
  keep_small "$manual/$name.png"
  stop_editor
}

main_window main-light light music-box-clockwork-garden.kxsong
main_window main-dark dark music-box-clockwork-garden.kxsong
main_window main-light-2x light music-box-clockwork-garden.kxsong 2560 1440 2
main_window main-dark-2x dark music-box-clockwork-garden.kxsong 2560 1440 2
main_window savage light savage-neon-skyline.kxsong
main_window phaser1 light phaser1-digital-night-drive.kxsong
dialog compile 'Compile Song' alt+t c
dialog export-wav 'Export to WAV file' alt+t Down Return
dialog song-info 'Song Information' alt+t i
dialog options 'Options' alt+t o
dialog keyboard-layout 'Keyboard Layout' alt+h k
dialog keyboard-shortcuts 'Keyboard Shortcuts' alt+h s

start_editor 1600 1000 2 dark "$examples/music-box-clockwork-garden.kxsong"
x key F5
sleep 2
grab "$checks/dark-1600x1000-2x.png"
stop_editor

#!/usr/bin/env bash
# Takes screenshots of the editor under Xvfb: a 1366x768 screen at scale 1 and a
# 1600x1000 screen at scale 2, each in the light and the dark theme, with an example song
# playing (so the oscilloscope shows the sound). Needs Xvfb, xdotool and ImageMagick's
# `import`. Usage: scripts/screenshots.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$here/build}
out=${2:-$here/build/screenshots}
song=$here/examples/music-box-clockwork-garden.kxsong
mkdir -p "$out"

shoot() {  # shoot NAME WIDTH HEIGHT SCALE THEME
  local name=$1 width=$2 height=$3 scale=$4 theme=$5 display=:$((90 + RANDOM % 100))
  local config
  config=$(mktemp -d)
  mkdir -p "$config/Vantrel"
  printf '[Options]\nTheme=%s\n' "$theme" >"$config/Vantrel/Trillix.conf"
  Xvfb "$display" -screen 0 "${width}x${height}x24" -nolisten tcp &
  local xvfb=$!
  sleep 1
  DISPLAY=$display XDG_CONFIG_HOME=$config QT_SCALE_FACTOR=$scale SDL_AUDIODRIVER=dummy \
    "$build/src/ui/trillix" "$song" &
  local editor=$!
  local window=""
  for _ in $(seq 50); do
    window=$(DISPLAY=$display xdotool search --name 'Trillix' 2>/dev/null | head -1) && [ -n "$window" ] && break
    sleep 0.2
  done
  sleep 1
  # No window manager gives focus here: a click into the pattern grid does, then F5 plays.
  DISPLAY=$display xdotool mousemove --window "$window" $((120 * scale)) $((320 * scale)) click 1 key F5 || true
  sleep 2
  DISPLAY=$display import -window root "$out/$name.png"
  kill -KILL "$editor" 2>/dev/null || true
  wait "$editor" 2>/dev/null || true
  kill "$xvfb"
  wait "$xvfb" 2>/dev/null || true
  rm -rf "$config"
  echo "$out/$name.png"
}

shoot light-1366x768-1x 1366 768 1 light
shoot dark-1366x768-1x 1366 768 1 dark
shoot light-1600x1000-2x 1600 1000 2 light
shoot dark-1600x1000-2x 1600 1000 2 dark

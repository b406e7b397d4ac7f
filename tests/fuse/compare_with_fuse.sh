#!/bin/bash
# Measures our 48K timing against FUSE, a contention-accurate emulator:
#  1. for each engine, its compiled tape at the default address (60000) and in contended
#     memory (26000), run by `trillix-cli run` and by FUSE, must agree in pitch and tempo;
#  2. each example's editor render (`trillix-cli render`, 48K timing) must agree with
#     `trillix-cli run` of its compiled tape;
#  3. each engine's tape compiled to exit at the end, with a coloured border, must leave
#     the same screen in `trillix-cli run` as in FUSE once it has returned to BASIC.
# Agreement in pitch and tempo means within 0.2%. FUSE runs headless (SDL dummy drivers) from the 48K
# tape-loader snapshot with tape traps, and records an FMF movie that fmfconv turns into a
# WAV. Exits 77 (skipped) when FUSE, fmfconv, numpy or the snapshot is missing.
#
# Usage: compare_with_fuse.sh BUILD_DIR ROM_FILE
set -uo pipefail

build=$1
rom=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
cli="$build/src/cli/trillix-cli"
snapshot="$(dirname "$rom")/tape_48.szx"
python=/usr/bin/python3
tolerance=0.002
seconds=10  # of music compared

missing=()
command -v fuse-sdl >/dev/null || missing+=(fuse-sdl)
command -v fmfconv >/dev/null || missing+=(fmfconv)
"$python" -c 'import numpy' 2>/dev/null || missing+=(python3-numpy)
"$python" -c 'import PIL' 2>/dev/null || missing+=(python3-pil)
[ -f "$snapshot" ] || missing+=("$snapshot")
if [ ${#missing[@]} -gt 0 ]; then
  echo "skipped: missing ${missing[*]} (scripts/setup.sh installs them)"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# FUSE records from the snapshot, which waits in the ROM loader; allow for its start-up.
fuse_record() {  # TAPE WAV
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -s INT $((seconds + 6)) \
    fuse-sdl --machine 48 --rom-48 "$rom" --snapshot "$snapshot" --tape "$1" --traps --sound \
    --no-confirm-actions --movie-start "$work/movie.fmf" >/dev/null 2>&1
  fmfconv --sound-only --mono -y -w -i "$work/movie.fmf" -s "$2" >/dev/null 2>&1
  rm -f "$work/movie.fmf"
}

# FUSE runs the tape for 60 emulated seconds at four times real speed and keeps one
# screen a second.
fuse_screens() {  # TAPE FOLDER
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -s INT 16 \
    fuse-sdl --machine 48 --rom-48 "$rom" --snapshot "$snapshot" --tape "$1" --traps --speed 400 \
    --no-confirm-actions --movie-start "$work/movie.fmf" >/dev/null 2>&1
  mkdir -p "$2"
  fmfconv -y -G -f 1 -i "$work/movie.fmf" -o "$2/screen.png" >/dev/null 2>&1
  rm -f "$work/movie.fmf"
}

# Prints the comparison and counts a failure when pitch or tempo is out of tolerance.
compare() {  # WHAT OURS REFERENCE
  local result
  if ! result=$("$python" "$here/timing_ratio.py" "$2" "$3" "$seconds" 2>&1); then
    echo "FAIL $1: $result"
    failures=$((failures + 1))
    return
  fi
  if "$python" -c "import sys; p, t = map(float, sys.argv[1:]); sys.exit(abs(p - 1) > $tolerance or abs(t - 1) > $tolerance)" \
       $(echo "$result" | awk '{print $2, $4}'); then
    echo "ok   $1: $result"
  else
    echo "FAIL $1: $result (tolerance $tolerance)"
    failures=$((failures + 1))
  fi
}

# The example of each engine, or the first example moved to the engine.
song_for() {
  local example
  for example in "$repo"/examples/*.kxsong; do
    if "$cli" info "$example" 2>/dev/null | grep -q "Engine: *$1\b"; then echo "$example"; return; fi
  done
  ls "$repo"/examples/*.kxsong | head -1
}

for engine in SFX TMB MSD P1D P1S SVG RMB; do
  song=$(song_for "$engine")
  for address in 60000 26000; do
    tape="$work/$engine-$address.tap"
    if ! "$cli" compile "$song" -o "$tape" --engine "$engine" --address "$address" >/dev/null 2>&1; then
      echo "skip $engine at $address: it does not compile here"
      continue
    fi
    "$cli" run "$tape" --seconds $((seconds + 4)) -o "$work/ours.wav" >/dev/null
    fuse_record "$tape" "$work/fuse.wav"
    compare "$engine at $address, trillix-cli run against FUSE" "$work/ours.wav" "$work/fuse.wav"
  done
done

for example in "$repo"/examples/*.kxsong; do
  name=$(basename "$example" .kxsong)
  "$cli" compile "$example" -o "$work/$name.tap" >/dev/null
  "$cli" run "$work/$name.tap" --seconds $((seconds + 4)) -o "$work/run.wav" >/dev/null
  "$cli" render "$example" -o "$work/render.wav" --seconds $((seconds + 2)) --timing 48k >/dev/null
  compare "$name, editor render against trillix-cli run" "$work/render.wav" "$work/run.wav"
done

for engine in SFX TMB MSD P1D P1S SVG RMB; do
  tape="$work/$engine-exit.tap"
  "$cli" compile "$(song_for "$engine")" -o "$tape" --engine "$engine" --exit --player-mode continuous \
    --border 2 >/dev/null 2>&1 || { echo "skip $engine exiting: it does not compile here"; continue; }
  "$cli" run "$tape" --seconds 45 --screen "$work/ours.png" -o /dev/null >/dev/null
  rm -rf "$work/screens"
  fuse_screens "$tape" "$work/screens"
  screens=("$work"/screens/*.png)
  if [ ${#screens[@]} -lt 50 ]; then
    echo "FAIL $engine exiting: FUSE recorded only ${#screens[@]} seconds"
    failures=$((failures + 1))
  elif result=$("$python" "$here/same_screen.py" "$work/ours.png" "${screens[-1]}" "${screens[10]}" 2>&1); then
    echo "ok   $engine exiting to BASIC, trillix-cli run against FUSE: $result"
  else
    echo "FAIL $engine exiting to BASIC, trillix-cli run against FUSE: $result"
    failures=$((failures + 1))
  fi
done

[ $failures -eq 0 ]

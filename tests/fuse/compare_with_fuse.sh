#!/bin/bash
# Measures timing models against FUSE, a contention-accurate emulator of the same machines;
# for each machine given:
#  1. for each engine, its compiled tape at the default address (60000) and in contended
#     memory (26000), run by `trillix-cli run` and by FUSE, must agree in pitch and tempo;
#  2. each example's editor render (`trillix-cli render` with the machine's timing) must
#     agree with `trillix-cli run` of its compiled tape;
#  3. each engine's tape compiled to exit at the end, with a coloured border, must leave
#     the same screen in `trillix-cli run` as in FUSE once it has returned to BASIC;
#  4. each engine's tape recorded band-limited (`run --format wav16`) must agree with FUSE
#     in pitch and tempo as the classic recording does.
# Agreement in pitch and tempo means within 0.2%. FUSE runs headless (SDL dummy drivers)
# from the machine's tape-loader snapshot with tape traps, and records an FMF movie that
# fmfconv turns into a WAV. Every FUSE run lasts a fixed span of real time (four times as
# much emulated time) in which it mostly sleeps, so the cases of all the machines run side
# by side, FUSE_JOBS (default 16) at a time, the longest first. Exits 77 (skipped) when FUSE, fmfconv, numpy or a
# snapshot is missing.
#
# Usage: compare_with_fuse.sh BUILD_DIR ROM_DIR MACHINE...   (MACHINE: 48k, 128k or pentagon)
set -uo pipefail

build=$1
roms=$2
shift 2
machines=("$@")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
cli="$build/src/cli/trillix-cli"
python=/usr/bin/python3
tolerance=0.002
seconds=10  # of music compared
jobs=${FUSE_JOBS:-16}

# Each machine as FUSE knows it: its name there, its ROMs and its tape-loader snapshot.
# FUSE plays the Pentagon's 71680 T-state frames at 50 a second (a 3.584 MHz clock) where
# the machine runs at 3.5 MHz, 48.83 frames a second: against FUSE, a Pentagon recording
# of ours is expected that much lower and slower.
use_machine() {  # MACHINE: sets machine, fuse_machine, snapshot and expected
  machine=$1
  expected=1
  case "$machine" in
    48k) fuse_machine=(--machine 48 --rom-48 "$roms/48.rom"); snapshot="$roms/tape_48.szx" ;;
    128k) fuse_machine=(--machine 128 --rom-128-0 "$roms/128-0.rom" --rom-128-1 "$roms/128-1.rom")
          snapshot="$roms/tape_128.szx" ;;
    pentagon) fuse_machine=(--machine pentagon --rom-pentagon-0 "$roms/pentagon-0.rom"
                            --rom-pentagon-1 "$roms/128-1.rom" --rom-pentagon-2 "$roms/trdos.rom")
              snapshot="$roms/tape_pentagon.szx"; expected=0.9765625 ;;  # 3500000 / 3584000
    *) echo "unknown machine $machine (48k, 128k or pentagon)" >&2; exit 2 ;;
  esac
}

if [ ${#machines[@]} -eq 0 ]; then
  echo "usage: $0 BUILD_DIR ROM_DIR MACHINE... (48k, 128k or pentagon)" >&2
  exit 2
fi

missing=()
command -v fuse-sdl >/dev/null || missing+=(fuse-sdl)
command -v fmfconv >/dev/null || missing+=(fmfconv)
"$python" -c 'import numpy' 2>/dev/null || missing+=(python3-numpy)
"$python" -c 'import PIL' 2>/dev/null || missing+=(python3-pil)
for m in "${machines[@]}"; do
  use_machine "$m"
  [ -f "$snapshot" ] || missing+=("$snapshot")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "skipped: missing ${missing[*]} (scripts/setup.sh installs them)"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/results"

fuse() {  # MOVIE SECONDS FUSE-OPTIONS...
  local movie=$1 limit=$2
  shift 2
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -s INT "$limit" \
    fuse-sdl "${fuse_machine[@]}" --snapshot "$snapshot" --traps --no-confirm-actions \
    --movie-start "$movie" "$@" >/dev/null 2>&1
}

# FUSE runs for a span of real time and records what it emulated in that time. Starved of
# the processor, it falls behind and records too little: each recording is made once
# more with twice the time when it came out short.

# FUSE records the sound four times faster than real time, at four times the sound rate:
# 44100 samples to an emulated second, as at real speed. It records from the snapshot,
# which waits in the ROM loader; the limit allows for its start-up.
fuse_record() {  # TAPE WAV
  local limit
  for limit in 8 16; do
    fuse "$2.fmf" "$limit" --tape "$1" --sound --speed 400 --sound-freq $((4 * 44100))
    fmfconv --sound-only --mono -y -w -i "$2.fmf" -s "$2" >/dev/null 2>&1
    rm -f "$2.fmf"
    "$python" "$here/emulated_rate.py" "$2" 44100 $((seconds + 4)) 2>/dev/null && return
  done
}

# FUSE runs the tape four times faster than real time and keeps one screen a second; it
# needs 15 seconds for the 60 emulated ones checked.
fuse_screens() {  # TAPE FOLDER
  local limit screens
  for limit in 24 48; do
    rm -rf "$2"
    fuse "$2.fmf" "$limit" --tape "$1" --speed 400
    mkdir -p "$2"
    fmfconv -y -G -f 1 -i "$2.fmf" -o "$2/screen.png" >/dev/null 2>&1
    rm -f "$2.fmf"
    screens=("$2"/*.png)
    [ ${#screens[@]} -ge 50 ] && return
  done
}

# Prints the comparison, "ok" or "FAIL" first; pitch and tempo ratios must be within the
# tolerance of EXPECTED.
compare() {  # WHAT OURS REFERENCE EXPECTED
  local result
  if ! result=$("$python" "$here/timing_ratio.py" "$2" "$3" "$seconds" 2>&1); then
    echo "FAIL $1: $result"
  elif "$python" -c "import sys; e, p, t = map(float, sys.argv[1:]); sys.exit(abs(p / e - 1) > $tolerance or abs(t / e - 1) > $tolerance)" \
       "$4" $(echo "$result" | awk '{print $2, $4}'); then
    echo "ok   $1: $result"
  else
    echo "FAIL $1: $result (expected $4, tolerance $tolerance)"
  fi
}

# The example of each engine, or the first example moved to the engine. Each example's
# engine is read once, before the cases start.
examples=("$repo"/examples/*.kxsong)
declare -A example_of_engine
for example in "${examples[@]}"; do
  engine=$("$cli" info "$example" 2>/dev/null | awk '$1 == "Engine:" {print $2}')
  [ -n "$engine" ] && [ -z "${example_of_engine[$engine]:-}" ] && example_of_engine[$engine]=$example
done
song_for() {  # ENGINE
  echo "${example_of_engine[$1]:-${examples[0]}}"
}

# Each case below takes the machine first and the folder it works in last, and prints
# one line.
engine_at_address() {  # MACHINE ENGINE ADDRESS DIR
  use_machine "$1"
  shift
  local tape="$3/tape.tap"
  if ! "$cli" compile "$(song_for "$1")" -o "$tape" --engine "$1" --address "$2" >/dev/null 2>&1; then
    echo "skip $machine $1 at $2: it does not compile here"
    return
  fi
  "$cli" run "$tape" --timing "$machine" --seconds $((seconds + 4)) -o "$3/ours.wav" >/dev/null
  fuse_record "$tape" "$3/fuse.wav"
  compare "$machine $1 at $2, trillix-cli run against FUSE" "$3/ours.wav" "$3/fuse.wav" "$expected"
}

band_limited_run() {  # MACHINE ENGINE DIR
  use_machine "$1"
  shift
  local tape="$2/tape.tap"
  "$cli" compile "$(song_for "$1")" -o "$tape" --engine "$1" >/dev/null 2>&1 || { echo "skip $machine $1 band-limited: it does not compile here"; return; }
  "$cli" run "$tape" --timing "$machine" --seconds $((seconds + 4)) -o "$2/ours.wav" --format wav16 >/dev/null
  fuse_record "$tape" "$2/fuse.wav"
  compare "$machine $1 band-limited (wav16), trillix-cli run against FUSE" "$2/ours.wav" "$2/fuse.wav" "$expected"
}

render_against_run() {  # MACHINE EXAMPLE DIR
  use_machine "$1"
  shift
  "$cli" compile "$1" -o "$2/song.tap" >/dev/null
  "$cli" run "$2/song.tap" --timing "$machine" --seconds $((seconds + 4)) -o "$2/run.wav" >/dev/null
  "$cli" render "$1" -o "$2/render.wav" --seconds $((seconds + 2)) --timing "$machine" >/dev/null
  compare "$machine $(basename "$1" .kxsong), editor render against trillix-cli run" "$2/render.wav" "$2/run.wav" 1
}

exiting_screen() {  # MACHINE ENGINE DIR
  use_machine "$1"
  shift
  local tape="$2/exit.tap" result screens
  "$cli" compile "$(song_for "$1")" -o "$tape" --engine "$1" --exit --player-mode continuous \
    --border 2 >/dev/null 2>&1 || { echo "skip $machine $1 exiting: it does not compile here"; return; }
  "$cli" run "$tape" --timing "$machine" --seconds 45 --screen "$2/ours.png" -o /dev/null >/dev/null
  fuse_screens "$tape" "$2/screens"
  screens=("$2"/screens/*.png)
  if [ ${#screens[@]} -lt 50 ]; then
    echo "FAIL $machine $1 exiting: FUSE recorded only ${#screens[@]} seconds"
  elif result=$("$python" "$here/same_screen.py" "$2/ours.png" "${screens[-1]}" "${screens[10]}" 2>&1); then
    echo "ok   $machine $1 exiting to BASIC, trillix-cli run against FUSE: $result"
  else
    echo "FAIL $machine $1 exiting to BASIC, trillix-cli run against FUSE: $result"
  fi
}

# Runs a case in the background in its own folder, at most $jobs at a time; its report
# goes to the results folder under its number, so that they print in order.
count=0
in_parallel() {  # FUNCTION ARGS...
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
  count=$((count + 1))
  local dir="$work/$count"
  mkdir "$dir"
  "$@" "$dir" >"$work/results/$(printf %03d $count)" 2>&1 &
}

engines=(SFX TMB MSD P1D P1S SVG RMB)
# The screen cases wait longest on FUSE, the renders not at all: they start in that order.
for m in "${machines[@]}"; do
  for engine in "${engines[@]}"; do in_parallel exiting_screen "$m" "$engine"; done
done
for m in "${machines[@]}"; do
  for engine in "${engines[@]}"; do
    for address in 60000 26000; do in_parallel engine_at_address "$m" "$engine" "$address"; done
    in_parallel band_limited_run "$m" "$engine"
  done
done
for m in "${machines[@]}"; do
  for example in "${examples[@]}"; do in_parallel render_against_run "$m" "$example"; done
done
wait

echo "${machines[*]} timing against FUSE:"
cat "$work"/results/*
! grep -q '^FAIL' "$work"/results/*

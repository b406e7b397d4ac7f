#!/bin/bash
# CPU time per emulated second of `trillix-cli run` against FUSE on the same compiled
# tape, and their ratio (how many times faster ours is). Both run unpaced: ours always
# is; FUSE runs headless (SDL's dummy drivers) at --speed 100000, which it cannot reach,
# so it runs as fast as it can. FUSE runs for a fixed wall time and the frames in its
# movie say how far it got; its start from the tape-loader snapshot is counted in.
#
# Usage: run-vs-fuse.sh BUILD_DIR [SONG] [MACHINE]
#   SONG: a .kxsong (default: the first example); MACHINE: 48k (default), 128k or pentagon
set -euo pipefail

build=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/.." && pwd)
song=${2:-$(ls "$repo"/examples/*.kxsong | head -1)}
machine=${3:-48k}
roms="$repo/.deps"
cli="$build/src/cli/trillix-cli"
seconds=120       # emulated by trillix-cli run
fuse_wall=20      # wall-clock seconds FUSE runs

# Each machine as FUSE knows it, and its frame length and clock (FUSE plays the
# Pentagon's frames at 50 a second).
case "$machine" in
  48k) fuse_machine=(--machine 48 --rom-48 "$roms/48.rom"); snapshot="$roms/tape_48.szx"
       frame_seconds="69888 / 3500000" ;;
  128k) fuse_machine=(--machine 128 --rom-128-0 "$roms/128-0.rom" --rom-128-1 "$roms/128-1.rom")
        snapshot="$roms/tape_128.szx"; frame_seconds="70908 / 3546900" ;;
  pentagon) fuse_machine=(--machine pentagon --rom-pentagon-0 "$roms/pentagon-0.rom"
                          --rom-pentagon-1 "$roms/128-1.rom" --rom-pentagon-2 "$roms/trdos.rom")
            snapshot="$roms/tape_pentagon.szx"; frame_seconds=0.02 ;;
  *) echo "unknown machine $machine (48k, 128k or pentagon)" >&2; exit 2 ;;
esac
for tool in fuse-sdl fmfconv; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing (scripts/setup.sh installs it)"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cli" compile "$song" -o "$work/song.tap" >/dev/null

# Prints the user + system CPU seconds of the command.
cpu_seconds() {
  local TIMEFORMAT='%U %S' times
  times=$( { time "$@" >/dev/null 2>&1; } 2>&1 | tail -1)
  echo "$times" | awk '{print $1 + $2}'
}

ours=$(cpu_seconds "$cli" run "$work/song.tap" --timing "$machine" --seconds "$seconds" -o "$work/ours.wav")
fuse=$(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy cpu_seconds timeout -s INT "$fuse_wall" \
  fuse-sdl "${fuse_machine[@]}" --snapshot "$snapshot" --traps --no-confirm-actions --no-sound \
  --tape "$work/song.tap" --speed 100000 --movie-start "$work/fuse.fmf")
frames=$(fmfconv --info -i "$work/fuse.fmf" 2>&1 | sed -n 's/.*read \([0-9]*\) frames.*/\1/p')
[ -n "$frames" ] && [ "$frames" -gt 0 ] || { echo "FUSE recorded no frames" >&2; exit 1; }

echo "$(basename "$song") on $machine"
awk -v ours="$ours" -v seconds="$seconds" -v fuse="$fuse" -v frames="$frames" "BEGIN {
  fuse_seconds = frames * $frame_seconds
  ours_rate = ours / seconds; fuse_rate = fuse / fuse_seconds
  printf \"trillix-cli run: %.3f CPU s for %d emulated s (%.2f ms per emulated s)\\n\", ours, seconds, ours_rate * 1000
  printf \"FUSE:            %.3f CPU s for %.1f emulated s (%.2f ms per emulated s)\\n\", fuse, fuse_seconds, fuse_rate * 1000
  printf \"trillix-cli run is %.1fx FUSE's speed\\n\", fuse_rate / ours_rate
}"

#!/bin/bash
# Assembles the listings trillix-cli writes with pasmo, an independent Z80 assembler, and
# checks that they give the same bytes as the binaries it writes: a listing must be a
# plain source that other assemblers take as it is. Every engine, with the player options
# that change the player's code, and the song data on its own. Exits 77 (skipped) when
# pasmo is missing.
#
# Usage: listing_with_pasmo.sh BUILD_DIR
set -uo pipefail

cli="$1/src/cli/trillix-cli"
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
song="$repo/examples/savage-neon-skyline.kxsong"
if ! command -v pasmo >/dev/null; then
  echo "skipped: pasmo is missing (scripts/setup.sh installs it)"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

check() {  # WHAT LISTING_KIND BINARY_KIND OPTIONS...
  local what=$1 listing=$2 binary=$3
  shift 3
  if ! "$cli" compile "$song" -o "$work/ours.asm" --kind "$listing" "$@" >/dev/null 2>"$work/err"; then
    if grep -q "does not offer" "$work/err"; then return; fi
    echo "FAIL $what: $(cat "$work/err")"; failures=$((failures + 1)); return
  fi
  "$cli" compile "$song" -o "$work/ours.bin" --kind "$binary" "$@" >/dev/null
  if ! pasmo "$work/ours.asm" "$work/pasmo.bin" >"$work/log" 2>&1; then
    echo "FAIL $what: pasmo refuses the listing: $(head -3 "$work/log")"; failures=$((failures + 1))
  elif ! cmp -s "$work/ours.bin" "$work/pasmo.bin"; then
    echo "FAIL $what: pasmo's bytes differ from ours: $(cmp "$work/ours.bin" "$work/pasmo.bin" 2>&1)"
    failures=$((failures + 1))
  else
    echo "ok   $what"
  fi
}

for engine in SFX TMB MSD P1D P1S SVG RMB; do
  check "$engine player and song" asm bin --engine "$engine"
  check "$engine exiting at the end, at 26000, transposed" asm bin --engine "$engine" --exit --address 26000 --transpose -3
  check "$engine continuous" asm bin --engine "$engine" --player-mode continuous
  check "$engine exit after every note, vector table at 3900h" asm bin --engine "$engine" --player-mode note --vector 3900
  check "$engine song data" data-asm data-bin --engine "$engine"
done

[ $failures -eq 0 ]

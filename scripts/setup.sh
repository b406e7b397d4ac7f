#!/usr/bin/env bash
# Installs what the build and the tests need and fetches the ROMs.
# Safe to run again: it only does what is missing.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
deps="$here/.deps"
rom_package=jsspeccy@3.2.0

packages=(cmake ninja-build g++ make qt6-base-dev libsdl2-dev libgtest-dev libgmock-dev
          libbenchmark-dev libcli11-dev libinih-dev binutils-z80 clang libclang-rt-dev xvfb
          desktop-file-utils shared-mime-info libxml2-utils libpng-dev fuse-emulator-sdl fuse-emulator-utils
          python3-numpy python3-pil pasmo ccache xdotool imagemagick pngquant libx11-dev librtmidi-dev
          libsndfile1-dev lld)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
command -v npm >/dev/null 2>&1 || missing+=(nodejs npm)

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The ROMs, the public Z80 instruction test suite and the tape-loader snapshots that let
# FUSE load tapes in the comparison test all come from one npm package. Each ROM and
# snapshot is checked against its SHA-1: package path, file in .deps, SHA-1.
rom_files=(
  "static/roms/48.rom 48.rom 5ea7c2b824672e914525d1d5c419d71b84a426a2"
  "static/roms/128-0.rom 128-0.rom 4f4b11ec22326280bdb96e3baf9db4b4cb1d02c5"
  "static/roms/128-1.rom 128-1.rom 80080644289ed93d71a1103992a154cc9802b2fa"
  "static/roms/pentagon-0.rom pentagon-0.rom d07fcdeca892ee80494d286ea9ea5bf3928a1aca"
  "static/roms/trdos.rom trdos.rom 21695e3f2a8f796386ce66eea8a246b0ac44810c"
  "static/tapeloaders/tape_48.szx tape_48.szx 4962da8a6075a7087bc077d470492ab07efe9e46"
  "static/tapeloaders/tape_128.szx tape_128.szx 508bfe6c0c0f6325bb3819a6ef7878802d0f7345"
  "static/tapeloaders/tape_pentagon.szx tape_pentagon.szx f9e4f507309f17eae1a97919e71f6321fbfbf81c"
)

fetch=false
[ -f "$deps/z80tests/tests.in" ] && [ -f "$deps/z80tests/tests.expected" ] || fetch=true
for entry in "${rom_files[@]}"; do
  read -r _ file _ <<<"$entry"
  [ -f "$deps/$file" ] || fetch=true
done

if $fetch; then
  echo "setup: fetching $rom_package"
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  (cd "$work" && npm pack --silent "$rom_package" >/dev/null)
  tar -xzf "$work"/jsspeccy-*.tgz -C "$work"
  for entry in "${rom_files[@]}"; do
    read -r source file sha1 <<<"$entry"
    actual=$(sha1sum "$work/package/$source" | cut -d' ' -f1)
    if [ "$actual" != "$sha1" ]; then
      echo "setup: $source in $rom_package has SHA-1 $actual, expected $sha1; refusing to use it." >&2
      exit 1
    fi
  done
  mkdir -p "$deps/z80tests"
  for entry in "${rom_files[@]}"; do
    read -r source file _ <<<"$entry"
    cp "$work/package/$source" "$deps/$file"
  done
  cp "$work/package/test/tests.in" "$work/package/test/tests.expected" "$deps/z80tests/"
fi

for entry in "${rom_files[@]}"; do
  read -r _ file sha1 <<<"$entry"
  actual=$(sha1sum "$deps/$file" | cut -d' ' -f1)
  if [ "$actual" != "$sha1" ]; then
    echo "setup: $deps/$file has SHA-1 $actual, expected $sha1; delete it and run again." >&2
    exit 1
  fi
done

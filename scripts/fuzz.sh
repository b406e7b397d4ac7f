#!/usr/bin/env bash
# Builds every libFuzzer target with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# in build-fuzz/ and runs each in turn for the given time, seeded with the repository's
# files. Not part of CI: long runs are started by hand.
#
#   scripts/fuzz.sh [SECONDS_EACH] [FUZZER...]      (default: 120 seconds, every fuzzer)
#
# FUZZ_RUNS=N stops a run after N executions as well; FUZZ_OUT=DIR keeps the corpora and
# logs in DIR instead of build-fuzz/ (a long run's corpus outlives a clean build).
# Each fuzzer keeps its corpus in OUT/corpus/NAME and its log in OUT/NAME.log; an input
# that crashes one is written to fuzz/crashes/NAME/, to be kept as a test fixture. The
# last lines report the executions, the coverage and the time each run reached.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$here/build-fuzz"
out=${FUZZ_OUT:-$build}
runs=${FUZZ_RUNS:--1}
seconds=${1:-120}
shift || true
fuzzers=("$@")
((${#fuzzers[@]})) || fuzzers=(song_reader engine_loading assembler tape_loader z80_snapshot vtii_module rip_convert)

CXX=clang++ CC=clang cmake -S "$here" -B "$build" -G Ninja -DTRILLIX_FUZZ=ON -DTRILLIX_BUILD_GUI=OFF \
  -DTRILLIX_BUILD_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${fuzzers[@]/#/fuzz_}"

# Player sources for the assembler: every example compiled to a listing by the ordinary
# build's command line (build/), when there is one.
cli="$here/build/src/cli/trillix-cli"
seed_listings() {
  local dir="$build/seeds/asm"
  mkdir -p "$dir"
  for song in "$here"/examples/*.kxsong; do
    "$cli" compile "$song" --kind asm -o "$dir/$(basename "$song" .kxsong).asm" >/dev/null || true
  done
  echo "$dir"
}

# Song data of every example compiled for every engine at 0x8000, behind the bytes that
# choose the ripper's kind (its place in the fuzzer's table) and pattern length: the
# layouts the ripper's readers expect.
declare -A rip_kind_of=([P1D]=3 [P1S]=4 [SFX]=5 [TMB]=6 [MSD]=7 [SVG]=8 [RMB]=9)
seed_song_data() {
  local dir="$build/seeds/rip" data="$build/seeds/rip/data.bin"
  rm -rf "$dir"
  mkdir -p "$dir"
  for song in "$here"/examples/*.kxsong; do
    for engine in "${!rip_kind_of[@]}"; do
      "$cli" compile "$song" --engine "$engine" --kind data-bin --address 32768 -o "$data" >/dev/null || continue
      { printf '%b' "\\x$(printf %02x "${rip_kind_of[$engine]}")\\x0e"; cat "$data"; } \
        >"$dir/$(basename "$song" .kxsong)-$engine.bin"
    done
  done
  rm -f "$data"
  echo "$dir"
}

seeds_of() {
  case "$1" in
    song_reader | engine_loading) echo "$here/examples $here/tests/song/data" ;;
    assembler) if [ -x "$cli" ]; then seed_listings; fi ;;
    tape_loader) echo "$here/fuzz/seeds/tap" ;;
    z80_snapshot) echo "$here/fuzz/seeds/z80" ;;
    vtii_module) echo "$here/fuzz/seeds/vtii" ;;
    rip_convert) if [ -x "$cli" ]; then seed_song_data; fi ;;
  esac
}

options_of() {
  case "$1" in
    vtii_module) echo "-dict=$here/fuzz/vtii.dict" ;;
    assembler | engine_loading) echo "-timeout=30" ;;
  esac
}

summary=()
for name in "${fuzzers[@]}"; do
  corpus="$out/corpus/$name"
  crashes="$here/fuzz/crashes/$name"
  mkdir -p "$corpus" "$crashes"
  log="$out/$name.log"
  echo "fuzz: $name for $seconds s"
  status=0
  started=$SECONDS
  # shellcheck disable=SC2046
  "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -runs="$runs" -print_final_stats=1 -artifact_prefix="$crashes/" \
    $(options_of "$name") "$corpus" $(seeds_of "$name") >"$log" 2>&1 || status=$?
  elapsed=$((SECONDS - started))
  executions=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  coverage=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1 || echo "cov: ?")
  result=$([ "$status" -eq 0 ] && echo clean || echo "FAILED (status $status, see $log)")
  summary+=("$name: $executions executions, $coverage, ${elapsed}s, $result")
  rmdir "$crashes" 2>/dev/null || true
done
printf '%s\n' "${summary[@]}"

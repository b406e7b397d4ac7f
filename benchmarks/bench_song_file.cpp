// Reading, writing and clearing the song document.

#include <benchmark/benchmark.h>

#include <memory>

#include "song/STSong.h"

namespace {

std::unique_ptr<trillix::TSTSong> FullSavageSong() {
  auto song = std::make_unique<trillix::TSTSong>();
  song->SetEngine("SVG");
  for (auto& pattern : song->Patterns) {
    pattern.Length = trillix::kMaxPatternLength;
    for (int row = 1; row <= pattern.Length; ++row) pattern.Chan1[row] = static_cast<std::uint8_t>(row % 50);
  }
  return song;
}

void BM_ClearSong(benchmark::State& state) {
  auto song = std::make_unique<trillix::TSTSong>();
  for (auto _ : state) {
    song->Clear();
    benchmark::DoNotOptimize(song->Patterns[0].Chan1[1]);
  }
}
BENCHMARK(BM_ClearSong);

void BM_SaveFullSavageSong(benchmark::State& state) {
  auto song = FullSavageSong();
  for (auto _ : state) benchmark::DoNotOptimize(song->SaveToBytes());
}
BENCHMARK(BM_SaveFullSavageSong);

void BM_LoadFullSavageSong(benchmark::State& state) {
  const auto bytes = FullSavageSong()->SaveToBytes();
  auto song = std::make_unique<trillix::TSTSong>();
  for (auto _ : state) benchmark::DoNotOptimize(song->LoadFromBytes(bytes));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_LoadFullSavageSong);

}  // namespace

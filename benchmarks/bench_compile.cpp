// The compile pipeline on a song of full size: the size trials of the song information
// (one assembly per engine, each time it is shown) and a whole compile to a tape image.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "compile/CompileSong.h"
#include "compile/CompiledLengths.h"
#include "song/STSong.h"

namespace {

using namespace trillix;

// 60 positions over 30 different patterns of 64 rows, notes in every row.
std::unique_ptr<TSTSong> LargeSong() {
  auto song = std::make_unique<TSTSong>();
  for (int p = 0; p < 30; ++p) {
    TPattern& pattern = song->Patterns[static_cast<std::size_t>(p)];
    pattern.Length = 64;
    pattern.Tempo = 10;
    for (int row = 1; row <= pattern.Length; ++row) {
      pattern.Chan1[row] = static_cast<std::uint8_t>((p + row) % 36);
      pattern.Chan2[row] = static_cast<std::uint8_t>((p * 3 + row) % 36);
    }
  }
  for (int pos = 0; pos < 60; ++pos) song->SetLayoutEntry(pos, static_cast<std::uint8_t>(pos % 30));
  return song;
}

void BM_CompiledLengths(benchmark::State& state) {
  const auto song = LargeSong();
  for (auto _ : state) benchmark::DoNotOptimize(CompiledLengths(*song));
}
BENCHMARK(BM_CompiledLengths)->Unit(benchmark::kMillisecond);

void BM_CompileToTapeWithLoader(benchmark::State& state) {
  const auto song = LargeSong();
  CompileOptions options;
  options.EngineId = "TMB";
  const auto target = std::filesystem::temp_directory_path() / "trillix-bench-compile.tap";
  for (auto _ : state) {
    const auto outcome = CompileSong(*song, options, target);
    if (!outcome.Succeeded()) state.SkipWithError(outcome.Message.c_str());
  }
  std::filesystem::remove(target);
}
BENCHMARK(BM_CompileToTapeWithLoader)->Unit(benchmark::kMillisecond);

}  // namespace

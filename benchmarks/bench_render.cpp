// Rendering speed: three minutes of a song written to a WAV file, unpaced, reported as
// a multiple of real time ("x_realtime": emulated seconds per wall-clock second).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "playback/WavExport.h"
#include "song/STSong.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSeconds = 180;

// Four patterns of running two-channel notes, looped for as long as needed.
std::unique_ptr<trillix::TSTSong> BenchmarkSong(std::string_view engine) {
  auto song = std::make_unique<trillix::TSTSong>();
  song->SetEngine(engine);
  for (int p = 0; p < 4; ++p) {
    trillix::TPattern& pattern = song->Patterns[static_cast<std::size_t>(p)];
    pattern.Length = 32;
    pattern.Tempo = 12;
    for (int row = 1; row <= pattern.Length; ++row) {
      pattern.Chan1[row] = static_cast<std::uint8_t>(24 + (row * 5 + p * 7) % 36);
      pattern.Chan2[row] = static_cast<std::uint8_t>(12 + (row / 4 + p * 3) % 24);
    }
    song->SetLayoutEntry(p, static_cast<std::uint8_t>(p));
  }
  song->LayoutLength = 4;
  return song;
}

void RenderThreeMinutes(benchmark::State& state, std::string_view engine) {
  const auto song = BenchmarkSong(engine);
  const fs::path dir = fs::temp_directory_path() / ("trillix-bench-render-" + std::to_string(getpid()));
  fs::create_directories(dir);
  for (auto _ : state) {
    const auto result = trillix::ExportWav(*song, dir / "song.wav", {.loop = true, .seconds = kSeconds});
    if (result.status != trillix::WavExportStatus::Completed) {
      state.SkipWithError(result.message.c_str());
      break;
    }
  }
  fs::remove_all(dir);
  state.counters["x_realtime"] = benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK_CAPTURE(RenderThreeMinutes, TheMusicBox, "TMB")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(RenderThreeMinutes, TheMusicStudio, "MSD")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

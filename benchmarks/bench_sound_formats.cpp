// What each sound file format costs: three minutes of a song rendered unpaced on the 48K,
// in process CPU time, as the classic 8-bit WAV and through the band-limited output as a
// 16-bit WAV (and the other formats beside them). "x_realtime": emulated seconds per CPU
// second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "playback/WavExport.h"
#include "song/STSong.h"

namespace {

namespace fs = std::filesystem;
using trillix::SoundFormat;

constexpr int kSeconds = 180;

// Four patterns of running two-channel notes with a drum every eighth row, looped.
std::unique_ptr<trillix::TSTSong> BenchmarkSong() {
  auto song = std::make_unique<trillix::TSTSong>();
  song->SetEngine("TMB");
  for (int p = 0; p < 4; ++p) {
    trillix::TPattern& pattern = song->Patterns[static_cast<std::size_t>(p)];
    pattern.Length = 32;
    pattern.Tempo = 12;
    for (int row = 1; row <= pattern.Length; ++row) {
      pattern.Chan1[row] = static_cast<std::uint8_t>(24 + (row * 5 + p * 7) % 36);
      pattern.Chan2[row] = static_cast<std::uint8_t>(12 + (row / 4 + p * 3) % 24);
      if (row % 8 == 1) pattern.Drum[row] = trillix::kDrumBase + 1;
    }
    song->SetLayoutEntry(p, static_cast<std::uint8_t>(p));
  }
  song->LayoutLength = 4;
  return song;
}

void RenderThreeMinutes(benchmark::State& state, SoundFormat format, int rate) {
  const auto song = BenchmarkSong();
  const fs::path dir = fs::temp_directory_path() / ("trillix-bench-formats-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / ("song." + std::string(trillix::FactsOf(format).extension));
  trillix::WavExportOptions options{.loop = true, .seconds = kSeconds};
  options.timing = trillix::MachineTiming::Spectrum48K;
  options.sound = {format, rate};
  for (auto _ : state) {
    const auto result = trillix::ExportWav(*song, file, options);
    if (result.status != trillix::WavExportStatus::Completed) {
      state.SkipWithError(result.message.c_str());
      break;
    }
  }
  fs::remove_all(dir);
  state.counters["x_realtime"] = benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK_CAPTURE(RenderThreeMinutes, Classic8Bit, SoundFormat::Wav8, 44100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RenderThreeMinutes, Wav16, SoundFormat::Wav16, 44100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RenderThreeMinutes, Wav24At96k, SoundFormat::Wav24, 96000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RenderThreeMinutes, Flac, SoundFormat::Flac, 44100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RenderThreeMinutes, Ogg, SoundFormat::Ogg, 44100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RenderThreeMinutes, Mp3, SoundFormat::Mp3, 44100)->Unit(benchmark::kMillisecond);

}  // namespace

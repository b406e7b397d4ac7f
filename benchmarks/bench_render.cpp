// Rendering speed: three minutes of a song written to a WAV file, unpaced, reported as
// a multiple of real time ("x_realtime": emulated seconds per CPU second), on the 48K's
// timing (the default) and on the ideal machine. Two songs of running notes, then every
// example song.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "playback/WavExport.h"
#include "song/STSong.h"

namespace {

namespace fs = std::filesystem;
using trillix::MachineTiming;

constexpr int kSeconds = 180;
constexpr MachineTiming kTimings[] = {MachineTiming::Spectrum48K, MachineTiming::Ideal};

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

void RenderThreeMinutes(benchmark::State& state, const trillix::TSTSong& song, MachineTiming timing) {
  const fs::path dir = fs::temp_directory_path() / ("trillix-bench-render-" + std::to_string(getpid()));
  fs::create_directories(dir);
  for (auto _ : state) {
    const auto result =
        trillix::ExportWav(song, dir / "song.wav", {.loop = true, .seconds = kSeconds, .timing = timing});
    if (result.status != trillix::WavExportStatus::Completed) {
      state.SkipWithError(result.message.c_str());
      break;
    }
  }
  fs::remove_all(dir);
  state.counters["x_realtime"] = benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

void Register(const std::string& name, std::shared_ptr<const trillix::TSTSong> song) {
  for (const MachineTiming timing : kTimings) {
    const std::string fullName = name + "/" + std::string(trillix::MachineTimingName(timing));
    benchmark::RegisterBenchmark(fullName.c_str(),
                                 [song, timing](benchmark::State& state) { RenderThreeMinutes(state, *song, timing); })
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Register("RenderThreeMinutes/TheMusicBox", BenchmarkSong("TMB"));
  Register("RenderThreeMinutes/TheMusicStudio", BenchmarkSong("MSD"));
  std::vector<fs::path> examples;
  for (const auto& entry : fs::directory_iterator(TRILLIX_EXAMPLES_DIR))
    if (entry.path().extension() == ".kxsong") examples.push_back(entry.path());
  std::sort(examples.begin(), examples.end());
  for (const fs::path& path : examples) {
    auto song = std::make_shared<trillix::TSTSong>();
    if (song->LoadFromFile(path)) Register("RenderExample/" + path.stem().string(), song);
    else std::fprintf(stderr, "cannot read the example %s\n", path.c_str());
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

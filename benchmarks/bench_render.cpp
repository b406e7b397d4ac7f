// Rendering speed: three minutes of a song written to a WAV file, unpaced, reported as
// a multiple of real time ("x_realtime": emulated seconds per CPU second), on the 48K's
// timing (the default) and on the ideal machine. Two songs of running notes, then every
// example song; then what each sound file format costs on the 48K for the first song (the
// classic 8-bit WAV, and the band-limited output in every other format).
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

void RenderThreeMinutes(benchmark::State& state, const trillix::TSTSong& song, MachineTiming timing,
                        trillix::SoundFileSettings sound = {}) {
  const fs::path dir = fs::temp_directory_path() / ("trillix-bench-render-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / ("song." + std::string(trillix::FactsOf(sound.format).extension));
  for (auto _ : state) {
    const auto result =
        trillix::ExportWav(song, file, {.loop = true, .seconds = kSeconds, .timing = timing, .sound = sound});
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

void RegisterFormats(std::shared_ptr<const trillix::TSTSong> song) {
  const trillix::SoundFileSettings formats[] = {
      {trillix::SoundFormat::Wav8, 44100}, {trillix::SoundFormat::Wav16, 44100}, {trillix::SoundFormat::Wav24, 96000},
      {trillix::SoundFormat::Flac, 44100}, {trillix::SoundFormat::Ogg, 44100},   {trillix::SoundFormat::Mp3, 44100},
  };
  for (const trillix::SoundFileSettings& sound : formats) {
    const std::string name = "SoundFormat/" + std::string(trillix::FactsOf(sound.format).name) + "/" +
                             std::to_string(sound.rate);
    benchmark::RegisterBenchmark(name.c_str(),
                                 [song, sound](benchmark::State& state) {
                                   RenderThreeMinutes(state, *song, MachineTiming::Spectrum48K, sound);
                                 })
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::shared_ptr<const trillix::TSTSong> musicBox = BenchmarkSong("TMB");
  Register("RenderThreeMinutes/TheMusicBox", musicBox);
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
  RegisterFormats(musicBox);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

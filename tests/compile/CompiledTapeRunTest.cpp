// Every engine's compiled tape, run from power-on on the emulated 48K (LOAD ""), 128K and
// Pentagon (the menu's Tape Loader): the ROM loads it, its BASIC loader runs, and the
// player makes sound, wherever it was compiled to, contended memory included.
#include <gtest/gtest.h>

#include <algorithm>

#include "CompileTestSong.h"
#include "TempDir.h"
#include "compile/CompileSong.h"
#include "engines/EngineRegistry.h"
#include "machine/Machine48K.h"
#include "machine/TapeRun.h"

namespace trillix {
namespace {

std::vector<TapeBlock> Compile(const TSTSong& song, std::string_view engine, OutputKind kind, int address,
                               const test::TempDir& dir) {
  CompileOptions options;
  options.EngineId = std::string(engine);
  options.Kind = kind;
  options.Address = address;
  const auto path = dir / "song.tap";
  const CompileOutcome outcome = CompileSong(song, options, path);
  EXPECT_TRUE(outcome.Succeeded()) << outcome.Message;
  return ParseTap(test::ReadFileBytes(path)).blocks;
}

// Samples away from silence in the last second of the run.
// Runs the tape, keeping the classic samples it plays.
struct HeardRun {
  TapeRunResult run;
  std::vector<std::uint8_t> samples;

  HeardRun(std::vector<TapeBlock> tape, TapeRunOptions options) {
    options.connectSound = [this](TSpecEmu& emu) {
      emu.SetFrameSink([this](FrameSamples frame) { samples.insert(samples.end(), frame.begin(), frame.end()); });
    };
    run = RunTape(std::move(tape), options);
  }

  std::size_t SoundInLastSecond() const {
    const auto last = samples.end() - std::min<std::size_t>(samples.size(), 44100);
    return static_cast<std::size_t>(std::count_if(last, samples.end(), [](std::uint8_t s) { return s != 128; }));
  }
};

TEST(CompiledTapeRun, EveryEngineLoadsAndPlaysAtTheDefaultAddressAndInContendedMemory) {
  const auto song = test::CompileTestSong();
  test::TempDir dir;
  for (const MachineTiming timing : {MachineTiming::Spectrum48K, MachineTiming::Spectrum128K, MachineTiming::Pentagon})
  for (const EngineDescriptor& engine : EngineDescriptors()) {
    for (const int address : {60000, 26000}) {
      SCOPED_TRACE(std::string(engine.Id) + " at " + std::to_string(address) + " on " +
                   std::string(MachineTimingName(timing)));
      TapeRunOptions options;
      options.timing = timing;
      options.seconds = 4;
      const HeardRun heard(Compile(*song, engine.Id, OutputKind::TapeWithLoader, address, dir), options);
      const TapeRunResult& run = heard.run;
      EXPECT_EQ(run.blocksRead, 4u);  // BASIC header and program, code header and code
      EXPECT_EQ(run.errorReport, 0xFF) << RomReportText(run.errorReport);
      EXPECT_EQ(run.blockFailure, "");
      EXPECT_FALSE(run.tapeRanOut);
      EXPECT_GT(heard.SoundInLastSecond(), 100u);  // a narrow-pulse engine (Special FX) is mostly silence
    }
  }
}

// LOAD "" looks for a program: a tape of code alone is skipped block by block until the
// tape runs out, as on the real machine.
TEST(CompiledTapeRun, ATapeWithoutBasicLoaderIsNotAProgram) {
  const auto song = test::CompileTestSong();
  test::TempDir dir;
  TapeRunOptions options;
  options.seconds = 3;
  const HeardRun heard(Compile(*song, "TMB", OutputKind::TapeCodeOnly, 60000, dir), options);
  EXPECT_TRUE(heard.run.tapeRanOut);
  EXPECT_EQ(heard.SoundInLastSecond(), 0u);
}

}  // namespace
}  // namespace trillix

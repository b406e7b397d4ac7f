// Songs compiled to tape by this program with each Phaser1 engine, at two addresses and
// in each player variant, are found by the ripper and converted back to the same song.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../compile/TempDir.h"
#include "compile/CompileSong.h"
#include "engines/EngineTable.h"
#include "import/SongRipper.h"

namespace trillix {
namespace {

// Two patterns of three units per row with notes in neighbouring rows, rests, held
// notes, drums, instruments and phase resets; layout 0 1 0 looping from position 1.
std::unique_ptr<TSTSong> Phaser1Song(std::string_view engine) {
  auto song = std::make_unique<TSTSong>();
  song->SetEngine(engine);
  song->SetLayoutEntry(0, 0);
  song->SetLayoutEntry(1, 1);
  song->SetLayoutEntry(2, 0);
  song->LoopStart = 1;
  song->P1Instruments[0] = {1, 0, 0};
  song->P1Instruments[1] = {2, 5, 64};
  song->P1Instruments[2] = {3, 300, 128};

  TPattern& first = song->Patterns[0];
  first.Length = 8;
  first.Tempo = 14;
  first.Chan2[1] = 6, first.Chan1[1] = 18, first.Chan2Aux[1] = 1, first.Chan1Aux[1] = 1;
  first.Chan2[2] = kNoteRest, first.Drum[2] = kDrumBase + 2;
  first.Chan1[3] = 101;  // C-1, the plain channel only
  first.Drum[4] = kDrumBase + 9;
  first.Chan2[6] = 53, first.Chan1[6] = kNoteRest, first.Chan2Aux[6] = 2;

  TPattern& second = song->Patterns[1];
  second.Length = 5;
  second.Tempo = 14;
  second.Chan2[1] = 30, second.Chan1[1] = 40;
  second.Chan2[2] = 31, second.Drum[2] = kDrumBase + 1;
  second.Chan1[5] = 106;
  return song;
}

void ExpectSameSong(const TSTSong& ripped, const TSTSong& original, const std::string& what) {
  ASSERT_EQ(ripped.LayoutLength, original.LayoutLength) << what;
  EXPECT_EQ(ripped.LoopStart, original.LoopStart) << what;
  EXPECT_EQ(ripped.Engine, original.Engine) << what;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ripped.P1Instruments[i], original.P1Instruments[i]) << what << " instrument " << i;
  for (int pos = 0; pos < original.LayoutLength; ++pos) {
    EXPECT_EQ(ripped.Layout[pos], original.Layout[pos]) << what;
    const TPattern& got = ripped.Patterns[ripped.Layout[pos]];
    const TPattern& want = original.Patterns[original.Layout[pos]];
    ASSERT_EQ(got.Length, want.Length) << what << " position " << pos;
    EXPECT_EQ(got.Tempo, want.Tempo) << what;
    for (int row = 1; row <= want.Length; ++row) {
      const std::string at = what + " position " + std::to_string(pos) + " row " + std::to_string(row);
      EXPECT_EQ(got.Chan1[row], want.Chan1[row]) << at;
      EXPECT_EQ(got.Chan2[row], want.Chan2[row]) << at;
      EXPECT_EQ(got.Drum[row], want.Drum[row]) << at;
      EXPECT_EQ(got.Chan1Aux[row], want.Chan1Aux[row]) << at;
      EXPECT_EQ(got.Chan2Aux[row], want.Chan2Aux[row]) << at;
    }
  }
}

TEST(RoundTripTest, CompiledPhaser1TapesRipBackToTheSameSong) {
  const std::pair<std::string_view, RipKind> engines[] = {{"P1D", RipKind::Phaser1DigitalCompiled},
                                                         {"P1S", RipKind::Phaser1SynthCompiled}};
  test::TempDir dir;
  for (const auto& [engineId, kind] : engines) {
    const TEngine* engine = FindEngine(engineId);
    if (engine == nullptr) GTEST_SKIP() << "no " << engineId << " engine in this build";
    const auto original = Phaser1Song(engineId);
    for (int address : {32768, 45001}) {
      for (PlayerMode mode : engine->PlayerModes()) {
        for (bool loopAtEnd : {true, false}) {
          const std::string what = std::string(engineId) + " at " + std::to_string(address) + " mode " +
                                   std::to_string(static_cast<int>(mode)) + (loopAtEnd ? " looping" : " once");
          CompileOptions options;
          options.EngineId = engineId;
          options.Address = address;
          options.Border = 5;
          options.Mode = mode;
          options.LoopAtEnd = loopAtEnd;
          const auto tape = dir / "tune.tap";
          ASSERT_TRUE(CompileSong(*original, options, tape).Succeeded()) << what;

          TSongRipper ripper;
          ASSERT_TRUE(ripper.LoadFile(tape).Loaded) << what;
          const std::vector<RipFind>& finds = ripper.Detect();
          ASSERT_EQ(finds.size(), 1u) << what;
          EXPECT_EQ(finds[0].Kind, kind) << what;
          auto ripped = std::make_unique<TSTSong>();
          ASSERT_TRUE(ripper.Convert(0, 64, tape, *ripped)) << what;
          EXPECT_EQ(ripped->Title, "tune");
          ExpectSameSong(*ripped, *original, what);
        }
      }
    }
  }
}

}  // namespace
}  // namespace trillix

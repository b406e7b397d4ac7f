#include "compile/CompileSong.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CompileTestSong.h"
#include "TapeReader.h"
#include "TempDir.h"
#include "compile/BasicLoader.h"
#include "compile/SourceFrame.h"
#include "engines/EngineRegistry.h"
#include "engines/VersionText.h"
#include "playback/PlayableSong.h"

namespace trillix {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::HasSubstr;
using testing::SizeIs;

const OutputKind kAllKinds[] = {OutputKind::TapeWithLoader, OutputKind::TapeCodeOnly,   OutputKind::Binary,
                                OutputKind::Listing,        OutputKind::SongDataTape,   OutputKind::SongDataBinary,
                                OutputKind::SongDataListing};

CompileOptions Settings(std::string_view engine, OutputKind kind, int address = 60000) {
  CompileOptions settings;
  settings.EngineId = std::string(engine);
  settings.Kind = kind;
  settings.Address = address;
  return settings;
}

Bytes BinaryOf(const TSTSong& song, CompileOptions settings, const test::TempDir& dir) {
  settings.Kind = IsSongDataOnly(settings.Kind) ? OutputKind::SongDataBinary : OutputKind::Binary;
  const auto path = dir / "reference.bin";
  EXPECT_TRUE(CompileSong(song, settings, path).Succeeded());
  return test::ReadFileBytes(path);
}

std::string ZeroBytes(int count) {
  std::string line = "        DEFB 0";
  for (int i = 1; i < count; ++i) line += ",0";
  return line;
}

// A Special FX program that would run into the vector table it fills is refused before
// any file is written; the same program with the table in ROM compiles.
TEST(CompileSong, SpecialFxProgramMustEndBelowItsVectorTable) {
  const auto song = std::make_unique<TSTSong>();  // one empty pattern: about 1 KB in all
  test::TempDir dir;
  auto settings = Settings("SFX", OutputKind::Binary, 64200);
  const CompileOutcome refused = CompileSong(*song, settings, dir / "near.bin");
  EXPECT_FALSE(refused.Succeeded());
  EXPECT_THAT(refused.Message, HasSubstr("would reach into the interrupt vector table at 65024"));
  EXPECT_FALSE(std::filesystem::exists(dir / "near.bin"));
  settings.VectorTable = 0x3900;
  EXPECT_TRUE(CompileSong(*song, settings, dir / "rom.bin").Succeeded());
}

// A song whose data does not fit in memory is refused by compile and playback alike, in
// plain words that say by how much; so is a Savage layout longer than its player takes.
TEST(CompileSong, SongsTooLargeForMemoryAreRefusedByCompileAndPlayback) {
  auto song = test::NewSong();
  for (int number = 0; number < kSavedPatterns; ++number) {
    TPattern& pattern = song->Patterns[static_cast<std::size_t>(number)];
    pattern.Length = kMaxPatternLength;
    for (int row = 1; row <= kMaxPatternLength; ++row) {
      // Every pattern differs from every other, so none is merged.
      pattern.Chan1[row] = static_cast<std::uint8_t>(12 + (number / 3 + row) % 48);
      pattern.Chan2[row] = static_cast<std::uint8_t>(12 + (number + row) % 48);
      pattern.Drum[row] = static_cast<std::uint8_t>(kDrumBase + 1 + row % 3);
      TSvgPatternFx& fx = song->SvgFx[static_cast<std::size_t>(number)];
      fx.Glis1[row] = fx.Skew2[row] = static_cast<std::uint16_t>((number + row) % 256);
    }
    song->SetLayoutEntry(number, static_cast<std::uint8_t>(number));
  }
  test::TempDir dir;
  const std::string tooLarge = "The song is too large for the Spectrum's memory by ";
  for (const EngineDescriptor& engine : EngineDescriptors()) {
    SCOPED_TRACE(engine.Id);
    const auto compiled = CompileSong(*song, Settings(engine.Id, OutputKind::Binary, 40000), dir / "big.bin");
    EXPECT_EQ(compiled.Result, CompileOutcome::Status::Refused);
    EXPECT_THAT(compiled.Message, testing::StartsWith(tooLarge));
    if (!engine.SongEngine) continue;
    auto small = test::CompileTestSong();
    for (TSTSong* played : {song.get(), small.get()}) played->SetEngine(engine.Id);
    EXPECT_THAT(SongPlaybackProblem(*song).value_or(""), testing::StartsWith(tooLarge));
    EXPECT_EQ(SongPlaybackProblem(*small), std::nullopt);
  }
  EXPECT_TRUE(dir.Names().empty());

  auto longLayout = test::CompileTestSong();
  longLayout->SetEngine("SVG");
  for (int position = 0; position < 256; ++position) longLayout->SetLayoutEntry(position, 0);
  EXPECT_THAT(SongPlaybackProblem(*longLayout).value_or(""), HasSubstr("at most 128 song positions"));
}

// The size is named by what it counts: a listing's is its text, not a program.
TEST(CompileSong, SuccessText) {
  const std::pair<OutputKind, const char*> cases[] = {
      {OutputKind::TapeWithLoader, "Player + song data: 1000 bytes."},
      {OutputKind::Binary, "Player + song data: 1000 bytes."},
      {OutputKind::SongDataTape, "Song data: 1000 bytes."},
      {OutputKind::Listing, "Listing text: 1000 bytes."},
      {OutputKind::SongDataListing, "Listing text: 1000 bytes."},
  };
  for (const auto& [kind, text] : cases) {
    EXPECT_EQ(CompileSuccessText(1000, kind), std::string("Song compilation complete.\r\n\r\n") + text);
  }
}

// Every engine that exists, every output kind: the file holds what the kind says, and the
// size reported is the object's (or the listing's) byte count.
TEST(CompileSong, EveryKindOfEveryEngine) {
  const auto song = test::CompileTestSong();
  test::TempDir dir;
  for (const EngineDescriptor& engine : EngineDescriptors()) {
    for (const OutputKind kind : kAllKinds) {
      SCOPED_TRACE(std::string(engine.Id) + " kind " + std::to_string(static_cast<int>(kind)));
      const auto settings = Settings(engine.Id, kind, 45000);
      const auto path = dir / "out";
      const CompileOutcome outcome = CompileSong(*song, settings, path);
      ASSERT_TRUE(outcome.Succeeded()) << outcome.Message;
      EXPECT_EQ(outcome.Message, CompileSuccessText(outcome.Size, kind));
      const Bytes file = test::ReadFileBytes(path);

      switch (FormOf(kind)) {
        case OutputForm::Listing:
          EXPECT_EQ(file, ListingBytes(BuildCompileSource(*song, settings)));
          EXPECT_EQ(outcome.Size, file.size());
          break;
        case OutputForm::Binary:
          EXPECT_EQ(outcome.Size, file.size());
          EXPECT_GT(file.size(), 0u);
          break;
        case OutputForm::Tape: {
          bool wellFormed = false;
          const auto blocks = test::ReadTapeBlocks(file, &wellFormed);
          ASSERT_TRUE(wellFormed);
          ASSERT_THAT(blocks, SizeIs(kind == OutputKind::TapeWithLoader ? 4 : 2));
          for (const auto& block : blocks) EXPECT_TRUE(block.ChecksumOk);
          const auto& header = blocks[blocks.size() - 2].Body;
          EXPECT_EQ(std::string(header.begin() + 1, header.begin() + 11), "Test Tune ");
          EXPECT_EQ(header[0], 3);
          EXPECT_EQ(test::Word(header, 11), outcome.Size);
          EXPECT_EQ(test::Word(header, 13), 45000);
          EXPECT_EQ(test::Word(header, 15), 32768);
          EXPECT_EQ(blocks.back().Body, BinaryOf(*song, settings, dir));
          if (kind == OutputKind::TapeWithLoader) {
            EXPECT_EQ(blocks[0].Body[0], 0);
            EXPECT_EQ(std::string(blocks[0].Body.begin() + 1, blocks[0].Body.begin() + 11), "Trillix   ");
            EXPECT_THAT(blocks[1].Body, SizeIs(210));
          }
          break;
        }
      }
    }
  }
}

// Full programs frame the engine's pieces with the options' values; song-data-only kinds
// hold the ORG line and the song data alone.
TEST(CompileSong, SourcePerKind) {
  const auto song = test::CompileTestSong();
  for (const EngineDescriptor& engine : EngineDescriptors()) {
    SCOPED_TRACE(engine.Id);
    auto options = Settings(engine.Id, OutputKind::Listing, 50000);
    options.Border = 3;
    options.Transpose = 2;
    options.LoopAtEnd = false;
    options.VectorTable = 0xC000;
    const EngineOptions forEngine{false, PlayerMode::ExitOnKey, 2};
    LineList program{"                ORG 50000"};
    AppendEngineFrame(engine.Frame.Program, {3, 0xC000, 12}, *engine.Player, *song, forEngine, program);
    EXPECT_EQ(BuildCompileSource(*song, options), program);

    options.Kind = OutputKind::SongDataListing;
    LineList dataOnly{"                ORG 50000"};
    engine.Player->EmitSongData(dataOnly, *song, forEngine);
    EXPECT_EQ(BuildCompileSource(*song, options), dataOnly);
  }
}

// A code block loaded at its address and started there plays the whole song and, told to
// exit at the end, returns to its caller after the same time as the program assembled at
// another address.
TEST(CompileSong, TapeCodeBlockPlaysTheSongAtItsAddress) {
  const auto song = test::CompileTestSong();
  test::TempDir dir;
  for (const EngineDescriptor& engine : EngineDescriptors()) {
    SCOPED_TRACE(engine.Id);
    auto settings = Settings(engine.Id, OutputKind::TapeWithLoader, 60000);
    settings.LoopAtEnd = false;
    ASSERT_TRUE(CompileSong(*song, settings, dir / "song.tap").Succeeded());
    const auto blocks = test::ReadTapeBlocks(test::ReadFileBytes(dir / "song.tap"));
    ASSERT_THAT(blocks, SizeIs(4));

    const auto play = [](const Bytes& code, std::uint16_t address) {
      test::Machine m;
      m.BootRom();  // as after the BASIC loader: system variables set, interrupts on
      test::AssembledProgram program;
      program.bytes = code;
      m.Load(program, address);
      m.Call(address, m.emu.Regs().sp);
      const std::uint64_t start = m.now;
      EXPECT_TRUE(m.RunUntil([&] { return m.Returned(); }, 200'000'000));
      return std::make_pair(m.now - start, m.EdgesSince(start).size());
    };
    const auto [tapeTime, tapeEdges] = play(blocks[3].Body, test::Word(blocks[2].Body, 13));
    const auto reference = test::AssembleProgram(*engine.Player, *song, EngineOptions{false, PlayerMode::ExitOnKey, 0}, 32768);
    ASSERT_TRUE(reference.ok);
    const auto [referenceTime, referenceEdges] = play(reference.bytes, 32768);

    EXPECT_GT(tapeEdges, 100u);
    EXPECT_NEAR(double(tapeEdges), double(referenceEdges), 2.0);
    EXPECT_NEAR(double(tapeTime), double(referenceTime), double(referenceTime) * 0.001);
  }
}

// The in-game player's loader names and calls the entry that plays the next row: 30 bytes
// after START for The Music Box and ROM Beep (the call of PLAYNOTE, past ROM Beep's EI at
// NEXTNOTE), 34 for The Music Studio.
TEST(CompileSong, ModeTwoLoaderNamesTheNextRowEntry) {
  const auto song = test::CompileTestSong();
  test::TempDir dir;
  struct Case {
    std::string_view engine;
    std::string entry;
  };
  for (const Case& c : {Case{"TMB", "40030"}, Case{"MSD", "40034"}, Case{"RMB", "40030"}}) {
    SCOPED_TRACE(c.engine);
    auto settings = Settings(c.engine, OutputKind::TapeWithLoader, 40000);
    settings.Mode = PlayerMode::ExitAfterNote;
    ASSERT_TRUE(CompileSong(*song, settings, dir / "game.tap").Succeeded());
    const auto blocks = test::ReadTapeBlocks(test::ReadFileBytes(dir / "game.tap"));
    ASSERT_THAT(blocks, SizeIs(4));

    BasicLoaderSettings loader;
    loader.Address = 40000;
    loader.Mode = 2;
    loader.NextNoteOffset = std::stoi(c.entry) - 40000;
    loader.Title = "Test Tune";
    loader.Author = "Tester";
    loader.VersionText = ProgramVersionText();
    EXPECT_EQ(blocks[1].Body, BasicLoaderProgram(loader));
    EXPECT_THAT(std::string(blocks[1].Body.begin(), blocks[1].Body.end()),
                HasSubstr("RAND USR 40000 to init song     RAND USR " + c.entry + " to play next note"));
  }
}

// Refused settings, a failed assembly and an unwritable target write nothing and leave
// an existing file of that name as it was.
TEST(CompileSong, FailuresWriteNothing) {
  test::TempDir dir;
  const auto target = dir / "keep.tap";
  test::WriteFileBytes(target, "previous");
  const Bytes previous{'p', 'r', 'e', 'v', 'i', 'o', 'u', 's'};

  auto empty = test::CompileTestSong();
  empty->LayoutLength = 0;
  const auto engine = EngineDescriptors().front().Id;
  const auto refusedEmpty = CompileSong(*empty, Settings(engine, OutputKind::TapeWithLoader), target);
  EXPECT_EQ(refusedEmpty.Result, CompileOutcome::Status::Refused);
  EXPECT_EQ(refusedEmpty.Message, "The current song contains no patterns. There is nothing to compile.");

  const auto refusedAddress = CompileSong(*test::CompileTestSong(), Settings(engine, OutputKind::Binary, 16383), target);
  EXPECT_EQ(refusedAddress.Result, CompileOutcome::Status::Refused);
  EXPECT_EQ(refusedAddress.Size, 0u);

  struct Case {
    std::vector<std::string> source;
    std::string diagnostic;
  };
  const Case failing[] = {
      {{"                ORG 60000", "", "", "", "        FOO 1,2"},
       "[Error] MEMORY_FILE, line 5: Unknown Instruction - FOO 1,2"},
      // Pass 1 cannot see that the jump is too far; pass 2 can.
      {{"                ORG 60000", "        JR FAR", ZeroBytes(200),
        "FAR:    NOP"},
       "[Error] MEMORY_FILE, line 2: Relative jump too far."},
  };
  for (const Case& c : failing) {
    for (const OutputKind kind : {OutputKind::TapeWithLoader, OutputKind::Binary}) {
      OutputRequest request;
      request.Kind = kind;
      const auto outcome = WriteCompiledOutput(c.source, request, target);
      EXPECT_EQ(outcome.Result, CompileOutcome::Status::AssemblyFailed);
      EXPECT_THAT(outcome.Diagnostics, testing::ElementsAre(c.diagnostic));
      EXPECT_THAT(outcome.Message, HasSubstr(c.diagnostic));
      EXPECT_EQ(outcome.Size, 0u);
    }
  }

  // A looping player would never play a note of a loop whose patterns all have length 0;
  // leaving at the end, it plays the rows before the loop.
  auto silentLoop = test::CompileTestSong();
  silentLoop->Patterns[1].Length = 0;
  silentLoop->SetLayoutEntry(2, 1);
  for (const EngineDescriptor& e : EngineDescriptors()) {
    const auto outcome = CompileSong(*silentLoop, Settings(e.Id, OutputKind::TapeWithLoader), target);
    EXPECT_EQ(outcome.Result, CompileOutcome::Status::Refused) << e.Id;
    EXPECT_EQ(outcome.Message,
              "Every pattern from the loop start to the end of the song has no rows. There is nothing to compile.");
  }
  CompileOptions leaving = Settings(engine, OutputKind::Binary);
  leaving.LoopAtEnd = false;
  EXPECT_TRUE(CompileSong(*silentLoop, leaving, dir / "leaving.bin").Succeeded());
  std::filesystem::remove(dir / "leaving.bin");

  // Savage ornament data beyond its one-byte offsets, and more positions than its position
  // bytes hold, are refused by name for every output kind.
  auto longOrnaments = test::CompileTestSong();
  for (int o = 1; o <= 3; ++o) {
    TSvgOrnament& ornament = longOrnaments->SvgOrnaments[static_cast<std::size_t>(o)];
    ornament.Length = 200;
    for (int v = 1; v <= 200; ++v) ornament.Values[v] = 1;
  }
  longOrnaments->SvgFx[0].Orn1[1] = 3;
  auto longLayout = test::CompileTestSong();
  for (int p = 0; p < 200; ++p) longLayout->SetLayoutEntry(p, 0);
  for (const OutputKind kind : kAllKinds) {
    const auto ornaments = CompileSong(*longOrnaments, Settings("SVG", kind), target);
    EXPECT_EQ(ornaments.Result, CompileOutcome::Status::Refused);
    EXPECT_THAT(ornaments.Message, HasSubstr("ornament 3 "));
    const auto positions = CompileSong(*longLayout, Settings("SVG", kind), target);
    EXPECT_EQ(positions.Result, CompileOutcome::Status::Refused);
    EXPECT_THAT(positions.Message, HasSubstr("at most 128 song positions"));
  }

  const auto unwritable =
      CompileSong(*test::CompileTestSong(), Settings(engine, OutputKind::Binary), dir / "missing" / "x.bin");
  EXPECT_EQ(unwritable.Result, CompileOutcome::Status::WriteFailed);
  EXPECT_THAT(unwritable.Message, HasSubstr("could not be written"));

  EXPECT_EQ(test::ReadFileBytes(target), previous);
  EXPECT_THAT(dir.Names(), testing::ElementsAre("keep.tap"));
}

}  // namespace
}  // namespace trillix

// The example songs load, play from their engine's image and compile for their engine
// and for ROM Beep.
#include <gtest/gtest.h>

#include <filesystem>

#include "playback/EngineLoading.h"
#include "EngineTestSupport.h"
#include "engines/EngineTable.h"

namespace trillix {
namespace {

const std::filesystem::path kExamples =
    (std::filesystem::path(TRILLIX_TEST_DATA_DIR) / "../../../examples").lexically_normal();

struct Example {
  const char* file;
  const char* engine;
};

void PrintTo(const Example& example, std::ostream* os) { *os << example.file; }

class ExampleSong : public ::testing::TestWithParam<Example> {};

TEST_P(ExampleSong, LoadsPlaysAndCompiles) {
  auto song = test::NewSong();
  ASSERT_TRUE(song->LoadFromFile(kExamples / GetParam().file)) << GetParam().file;
  EXPECT_EQ(song->Engine, GetParam().engine);
  EXPECT_FALSE(song->Title.empty());

  const TEngine* engine = FindEngine(song->Engine);
  ASSERT_NE(engine, nullptr);
  test::Machine m;
  LoadEngineImage(m.emu, song->EngineIndex());
  LoadSong(m.emu, *song, 0);
  m.StartImage();
  const std::size_t rows = static_cast<std::size_t>(song->Patterns[song->Layout[0]].Length) + 1;
  ASSERT_TRUE(m.RunUntil([&] { return m.ticks.size() >= rows; }, 40'000'000));
  EXPECT_EQ(m.patternStarts.size(), 2u);  // the first position, then the second
  EXPECT_GT(m.edges.size(), 100u);

  for (const TEngine* target : {engine, FindEngine("RMB")}) {
    const test::AssembledProgram program = test::AssembleProgram(*target, *song, {}, 60000);
    EXPECT_TRUE(program.ok) << target->Id() << ::testing::PrintToString(program.errors);
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleSong,
                         ::testing::Values(Example{"music-box-clockwork-garden.kxsong", "TMB"},
                                           Example{"music-studio-tin-drum-march.kxsong", "MSD"},
                                           Example{"rom-beep-evening-bells.kxsong", "TMB"},
                                           Example{"savage-neon-skyline.kxsong", "SVG"}),
                         [](const auto& info) { return std::string(info.param.engine) + std::to_string(info.index); });

}  // namespace
}  // namespace trillix

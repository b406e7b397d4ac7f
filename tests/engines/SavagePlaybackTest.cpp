// Savage played from its image: songs from a start position, single patterns and
// one-row previews, with the emulator's events.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engines/EngineImages.h"
#include "playback/EngineLoading.h"

namespace trillix {
namespace {

using ::testing::ElementsAre;

constexpr int kSavage = 5;
constexpr std::uint64_t kFrame = 69888;
constexpr std::uint8_t E = kNoteEmpty;

// Rows (ticks) between one pattern start and the next.
std::vector<int> RowsPerPosition(const test::Machine& m) {
  std::vector<int> rows;
  for (std::size_t i = 0; i + 1 < m.patternStarts.size(); ++i)
    rows.push_back(static_cast<int>(std::count_if(m.ticks.begin(), m.ticks.end(), [&](auto t) {
      return t > m.patternStarts[i] && t < m.patternStarts[i + 1];
    })));
  return rows;
}

// Positions of 1, 2 and 3 rows (one frame each), looping to position 1; each pattern's
// first note is its own.
std::unique_ptr<TSTSong> ThreePositions() {
  auto song = test::NewSong();
  test::SetPattern(*song, 4, 20, {{10, 10}});
  test::SetPattern(*song, 5, 20, {{20, 20}, {E, E}});
  test::SetPattern(*song, 6, 20, {{30, 30}, {E, E}, {E, E, 0x82}});
  song->SetLayoutEntry(0, 4);
  song->SetLayoutEntry(1, 5);
  song->SetLayoutEntry(2, 6);
  song->LoopStart = 1;
  return song;
}

const BuiltEngineImage& Image() {
  const BuiltEngineImage* image = PlaybackImage(kSavage);
  EXPECT_NE(image, nullptr);
  return *image;
}

// The note channel 1 plays, from its status block.
std::uint8_t Channel1Note(const test::Machine& m) {
  return m.emu.Peek(static_cast<std::uint16_t>(*Image().labels.Find("CHAN_0_DATA") + 15));
}

TEST(SavagePlayback, TheImageHasItsChannelHooks) {
  EXPECT_EQ(Image().image.patternStartHooksIfIx.size(), 1u);
  EXPECT_EQ(Image().image.patternStartHooksIfIx[0].requiredIx, *Image().labels.Find("CHAN_0_DATA"));
  EXPECT_EQ(Image().image.channelStartHooks.size(), 1u);
}

TEST(SavagePlayback, ASongLoopsAtItsLoopStartWithARowTickPerRow) {
  test::Machine m;
  LoadEngineImage(m.emu, kSavage);
  LoadSong(m.emu, *ThreePositions(), 0);
  m.StartImage();
  ASSERT_TRUE(m.RunUntil([&] { return m.patternStarts.size() >= 6; }, 20 * kFrame));
  EXPECT_THAT(RowsPerPosition(m), ElementsAre(1, 2, 3, 2, 3));
}

TEST(SavagePlayback, TheStartPositionHookStartsEveryChannelThere) {
  struct Case {
    int start;
    std::uint8_t firstNote;  // the semitone channel 1 plays first
    std::vector<int> rows;
  };
  const Case cases[] = {{2, 36, {3, 2, 3}}, {1, 26, {2, 3, 2}}, {3, 16, {1, 2, 3}}, {-1, 16, {1, 2, 3}}};
  for (const Case& c : cases) {
    test::Machine m;
    LoadEngineImage(m.emu, kSavage);
    LoadSong(m.emu, *ThreePositions(), c.start);
    EXPECT_EQ(m.emu.StartPosition(), c.start == 1 || c.start == 2 ? c.start : 0);
    m.StartImage();
    ASSERT_TRUE(m.RunTo(static_cast<std::uint16_t>(*Image().labels.Find("GENERATOR")), kFrame));
    EXPECT_EQ(Channel1Note(m), c.firstNote) << "start " << c.start;
    ASSERT_TRUE(m.RunUntil([&] { return m.patternStarts.size() >= 4; }, 20 * kFrame));
    EXPECT_EQ(RowsPerPosition(m), c.rows) << "start " << c.start;
  }
}

// A pattern plays, then a silent filler of the length the pattern left (so that a
// preview ends quietly), then the pattern again.
TEST(SavagePlayback, APatternRepeatsAfterASilentFiller) {
  const auto song = ThreePositions();
  test::Machine m;
  LoadEngineImage(m.emu, kSavage);
  LoadPattern(m.emu, song->Patterns[5], song->SvgFx[5], *song);
  m.StartImage();
  ASSERT_TRUE(m.RunUntil([&] { return m.patternStarts.size() >= 5; }, 60 * kFrame));
  EXPECT_THAT(RowsPerPosition(m), ElementsAre(2, 2, 2, 2));
  const auto edgesBetween = [&](std::size_t from) {
    return std::count_if(m.edges.begin(), m.edges.end(),
                         [&](auto t) { return t > m.patternStarts[from] && t < m.patternStarts[from + 1]; });
  };
  EXPECT_GT(edgesBetween(0), 20);  // the pattern
  EXPECT_LE(edgesBetween(1), 1);   // the filler, 2 rows of 6 frames: at most the drop to low
  EXPECT_NEAR(double(m.patternStarts[2] - m.patternStarts[1]), 12.0 * kFrame, kFrame);
  EXPECT_GT(edgesBetween(2), 20);  // the pattern again
}

// The one-row preview: the note with its ornament sounds, and the row's end is the next
// pattern start, which ends a preview.
TEST(SavagePlayback, ANotePreviewPlaysOneRowWithItsOrnament) {
  auto song = test::NewSong();
  test::Machine m;
  LoadEngineImage(m.emu, kSavage);
  LoadSvgNote(m.emu, E, 24, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 4, *song);
  m.StartImage();
  ASSERT_TRUE(m.RunUntil([&] { return m.patternStarts.size() >= 2; }, 30 * kFrame));
  const double row = double(m.patternStarts[1] - m.patternStarts[0]);
  EXPECT_NEAR(row, 17 * double(kFrame), 2.0 * kFrame);
  EXPECT_GT(m.edges.size(), 100u);
}

}  // namespace
}  // namespace trillix

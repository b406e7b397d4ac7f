// Transposing a selected block from the keyboard: only the block's notes move, empty
// cells and rests stay, and a shift that would leave the engine's range changes nothing.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editing/BlockTranspose.h"

namespace trillix::ui {
namespace {

struct TCase {
  const char* Name;
  int Engine;
  TCellBlock Block;
  int Shift;
  TBlockTransposed Expected;
  std::uint8_t Row2Chan1, Row3Chan1, Row2Chan2;  // after the transposition
};

// Rows 2 and 3 of channel 1 hold C-3 (18) and a rest, row 2 of channel 2 holds B-5 (53
// for Phaser1, the top of its range; 51 is the top of Special FX's).
class BlockTransposeTest : public testing::TestWithParam<TCase> {};

TEST_P(BlockTransposeTest, MovesTheBlocksNotesOrNothing) {
  const TCase& c = GetParam();
  auto pattern = std::make_unique<TPattern>();
  pattern->Chan1[2] = 18;
  pattern->Chan1[3] = kNoteRest;
  pattern->Chan2[2] = c.Engine == kEngineSFX ? 51 : 53;
  pattern->Chan2Aux[2] = 7;
  const TPattern before = *pattern;
  EXPECT_EQ(TransposeBlock(*pattern, c.Engine, c.Block, c.Shift), c.Expected);
  EXPECT_EQ(pattern->Chan1[2], c.Row2Chan1);
  EXPECT_EQ(pattern->Chan1[3], c.Row3Chan1);
  EXPECT_EQ(pattern->Chan2[2], c.Row2Chan2);
  EXPECT_EQ(pattern->Chan2Aux[2], 7);  // number columns never move
  EXPECT_EQ(pattern->Chan1[1], before.Chan1[1]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlockTransposeTest,
    testing::Values(
        TCase{"SemitoneUpInChannel1", kEngineSFX, {1, 4, 1, 2}, 1, TBlockTransposed::Done, 19, kNoteRest, 51},
        TCase{"OctaveDownBothChannels", kEngineSFX, {2, 2, 1, 5}, -12, TBlockTransposed::Done, 6, kNoteRest, 39},
        TCase{"TopNoteCannotRise", kEngineSFX, {2, 2, 1, 3}, 1, TBlockTransposed::LeavesRange, 18, kNoteRest, 51},
        TCase{"Phaser1BelowF1CountsFromC1", kEngineP1D, {2, 2, 1, 1}, -12, TBlockTransposed::Done, 6, kNoteRest, 53},
        TCase{"OnlyARestSelected", kEngineSFX, {3, 3, 1, 2}, 1, TBlockTransposed::NoNotes, 18, kNoteRest, 51},
        TCase{"RowsPastTheLengthStay", kEngineSFX, {17, 30, 1, 5}, 1, TBlockTransposed::NoNotes, 18, kNoteRest, 51}),
    [](const testing::TestParamInfo<TCase>& param) { return std::string(param.param.Name); });

}  // namespace
}  // namespace trillix::ui

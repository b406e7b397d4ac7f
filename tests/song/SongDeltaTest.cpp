#include "song/SongDelta.h"

#include <gtest/gtest.h>

#include <memory>

namespace trillix {
namespace {

TEST(SongDelta, UndoAndRedoRestoreBothStates) {
  auto before = std::make_unique<TSTSong>();
  auto after = std::make_unique<TSTSong>(*before);
  after->Patterns[3].Chan1[2] = 18;
  after->SvgFx[40].Orn2[5] = 7;
  after->SetLayoutEntry(1, 3);
  after->Title = "Tune";
  const TSongDelta delta = TSongDelta::Between(*before, *after);
  EXPECT_EQ(delta.Patterns(), (std::vector<int>{3, 40}));

  auto song = std::make_unique<TSTSong>(*after);
  delta.Undo(*song);
  EXPECT_EQ(song->SaveToBytes(), before->SaveToBytes());
  EXPECT_EQ(song->SvgFx[40], before->SvgFx[40]);
  delta.Redo(*song);
  EXPECT_EQ(song->SaveToBytes(), after->SaveToBytes());
  EXPECT_EQ(song->SvgFx[40], after->SvgFx[40]);
}

TEST(SongDelta, NoChangeIsEmpty) {
  auto song = std::make_unique<TSTSong>();
  EXPECT_TRUE(TSongDelta::Between(*song, *song).Empty());
  auto renamed = std::make_unique<TSTSong>(*song);
  renamed->Patterns[0].Name = "intro";
  EXPECT_FALSE(TSongDelta::Between(*song, *renamed).Empty());
}

TEST(SongDelta, MergedEditsUndoTogether) {
  auto first = std::make_unique<TSTSong>();
  auto second = std::make_unique<TSTSong>(*first);
  second->Title = "A";
  second->Patterns[1].Chan2[1] = 20;
  auto third = std::make_unique<TSTSong>(*second);
  third->Title = "AB";
  third->Patterns[1].Chan2[2] = 22;
  third->Patterns[0].Tempo = 9;

  TSongDelta delta = TSongDelta::Between(*first, *second);
  delta.Merge(TSongDelta::Between(*second, *third));
  EXPECT_EQ(delta.Patterns(), (std::vector<int>{0, 1}));
  auto song = std::make_unique<TSTSong>(*third);
  delta.Undo(*song);
  EXPECT_EQ(song->SaveToBytes(), first->SaveToBytes());
  delta.Redo(*song);
  EXPECT_EQ(song->SaveToBytes(), third->SaveToBytes());
}

}  // namespace
}  // namespace trillix

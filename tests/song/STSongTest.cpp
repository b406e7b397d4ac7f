#include "song/STSong.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace trillix {
namespace {

std::unique_ptr<TSTSong> NewSong() { return std::make_unique<TSTSong>(); }

std::vector<int> LayoutOf(const TSTSong& song) {
  return std::vector<int>(song.Layout.begin(), song.Layout.begin() + song.LayoutLength);
}

void SetLayout(TSTSong& song, std::initializer_list<std::uint8_t> patterns) {
  song.Layout.fill(kLayoutEmpty);
  song.LayoutLength = 0;
  int pos = 0;
  for (auto p : patterns) song.SetLayoutEntry(pos++, p);
}

TEST(STSongTest, ClearedSongHasDocumentedDefaults) {
  auto song = NewSong();
  song->Title = "x";
  song->Patterns[3].Chan1[2] = 7;
  song->SvgFx[3].Glis1[2] = 7;
  song->P1Instruments[9].Detune = 5;
  song->Engine = "SVG";
  song->Clear();

  EXPECT_EQ(song->LayoutLength, 1);
  EXPECT_EQ(song->LoopStart, 0);
  EXPECT_EQ(song->Layout[0], 0);
  EXPECT_EQ(song->Layout[1], kLayoutEmpty);
  EXPECT_EQ(song->Layout[kLayoutSlots - 1], kLayoutEmpty);
  EXPECT_EQ(song->Engine, "SFX");
  EXPECT_EQ(song->Title, "");
  for (const TPattern& p : song->Patterns) {
    ASSERT_EQ(p.Length, 16);
    ASSERT_EQ(p.Tempo, 14);
  }
  EXPECT_EQ(song->Patterns[3].Chan1[2], kNoteEmpty);
  EXPECT_EQ(song->Patterns[3].Drum[256], kDrumNone);
  EXPECT_EQ(song->SvgFx[3].Glis1[2], kSvgFxEmpty);
  EXPECT_EQ(song->SvgFx[3].Warp2[256], kSvgWarpOff);
  EXPECT_EQ(song->P1Instruments[9], (TP1Instrument{1, 0, 0}));

  const auto& orn1 = song->SvgOrnaments[1];
  EXPECT_EQ(orn1.Length, 3);
  EXPECT_EQ(orn1.Values[1], 0);
  EXPECT_EQ(orn1.Values[2], 4);
  EXPECT_EQ(orn1.Values[3], 135);
  EXPECT_EQ(orn1.Values[4], kOrnamentValueEmpty);
  EXPECT_TRUE(orn1.Looped());
  const auto& orn2 = song->SvgOrnaments[2];
  EXPECT_EQ(orn2.Length, 4);
  EXPECT_EQ((std::vector<int>{orn2.Values[1], orn2.Values[2], orn2.Values[3], orn2.Values[4]}),
            (std::vector<int>{12, 0, 12, 12}));
  EXPECT_FALSE(orn2.Looped());
  EXPECT_EQ(song->SvgOrnaments[0].Length, 0);
  EXPECT_EQ(song->SvgOrnaments[31].Values[1], kOrnamentValueEmpty);
}

TEST(STSongTest, NoteAndDrumNames) {
  const std::pair<int, const char*> cases[] = {
      {0, "F#1"},  {5, "B-1"},   {6, "C-2"},   {18, "C-3"},  {53, "B-5"},  {100, "A#9"},
      {101, "C-1"}, {102, "C#1"}, {106, "F-1"}, {130, "R--"}, {255, "---"}, {-1, "---"},
      {107, "F#1"}, {254, "A-13"},
  };
  for (const auto& [value, name] : cases) EXPECT_EQ(NoteName(value), name) << value;

  const std::pair<int, const char*> drums[] = {{0, "-"}, {128, "-"}, {129, "1"}, {141, "13"}, {142, "-"}, {255, "-"}};
  for (const auto& [value, name] : drums) EXPECT_EQ(DrumName(value), name) << value;
}

TEST(STSongTest, SetEngineAcceptsOnlyTheSixIdsInAnyCase) {
  const std::pair<const char*, const char*> cases[] = {
      {"svg", "SVG"}, {"P1d", "P1D"}, {"TMB", "TMB"}, {"RMB", "SFX"}, {"", "SFX"}, {"SVG ", "SFX"},
  };
  for (const auto& [input, expected] : cases) {
    auto song = NewSong();
    song->SetEngine(input);
    EXPECT_EQ(song->Engine, expected) << input;
  }
  EXPECT_EQ(EngineIndexOf("P1S"), kEngineP1S);
  EXPECT_EQ(EngineIndexOf("RMB"), -1);
}

TEST(STSongTest, LayoutInsertAndDelete) {
  auto song = NewSong();
  SetLayout(*song, {3, 5});
  EXPECT_TRUE(song->InsertLayoutEntry(0));
  EXPECT_EQ(LayoutOf(*song), (std::vector<int>{3, 3, 5}));
  EXPECT_FALSE(song->InsertLayoutEntry(3));
  EXPECT_FALSE(song->InsertLayoutEntry(-1));

  SetLayout(*song, {3, 5});
  EXPECT_TRUE(song->DeleteLayoutEntry(0));
  EXPECT_EQ(LayoutOf(*song), (std::vector<int>{5}));
  EXPECT_EQ(song->Layout[1], kLayoutEmpty);
  EXPECT_FALSE(song->DeleteLayoutEntry(1));

  song->LoopStart = 4;
  EXPECT_TRUE(song->DeleteLayoutEntry(0));
  EXPECT_EQ(song->LayoutLength, 0);
  EXPECT_EQ(song->Layout[0], kLayoutEmpty);
  EXPECT_EQ(song->LoopStart, 4);
  EXPECT_FALSE(song->DeleteLayoutEntry(0));
}

TEST(STSongTest, SetLayoutEntryGrowsTheLayout) {
  auto song = NewSong();
  song->SetLayoutEntry(4, 9);
  EXPECT_EQ(song->LayoutLength, 5);
  EXPECT_EQ(song->GetLayoutEntry(4), 9);
  song->SetLayoutEntry(2, 1);
  EXPECT_EQ(song->LayoutLength, 5);
  song->SetLayoutEntry(kLayoutSlots, 1);  // past the array: ignored
  EXPECT_EQ(song->LayoutLength, 5);
}

TEST(STSongTest, InsertIntoAFullLayoutIsRefused) {
  auto song = NewSong();
  for (int pos = 0; pos < kLayoutSlots; ++pos) song->SetLayoutEntry(pos, static_cast<std::uint8_t>(pos % 127));
  ASSERT_EQ(song->LayoutLength, kLayoutSlots);
  EXPECT_FALSE(song->InsertLayoutEntry(0));
  EXPECT_FALSE(song->InsertLayoutEntry(kLayoutSlots - 1));
  EXPECT_EQ(song->Layout[kLayoutSlots - 1], (kLayoutSlots - 1) % 127);
  EXPECT_TRUE(song->DeleteLayoutEntry(kLayoutSlots - 1));
  EXPECT_TRUE(song->InsertLayoutEntry(0));
  EXPECT_EQ(song->LayoutLength, kLayoutSlots);
}

TEST(STSongTest, IsPatternInLayoutLooksOnlyAtUsedPositions) {
  auto song = NewSong();
  SetLayout(*song, {1, 2});
  song->Layout[2] = 7;  // beyond LayoutLength
  EXPECT_TRUE(song->IsPatternInLayout(2));
  EXPECT_FALSE(song->IsPatternInLayout(7));
  EXPECT_FALSE(song->IsPatternInLayout(0));
}

TEST(STSongTest, IsPatternEmpty) {
  struct Case {
    const char* what;
    void (*edit)(TSTSong&);
    const char* engine;
    bool empty;
  };
  const Case cases[] = {
      {"cleared", [](TSTSong&) {}, "SFX", true},
      {"note", [](TSTSong& s) { s.Patterns[0].Chan2[16] = 5; }, "SFX", false},
      {"note past length", [](TSTSong& s) { s.Patterns[0].Chan2[17] = 5; }, "SFX", true},
      {"drum", [](TSTSong& s) { s.Patterns[0].Drum[1] = 0x81; }, "SFX", false},
      {"aux", [](TSTSong& s) { s.Patterns[0].Chan1Aux[1] = 0; }, "SFX", false},
      {"glis 0 in Savage", [](TSTSong& s) { s.SvgFx[0].Glis1[1] = 0; }, "SVG", false},
      {"glis 0 elsewhere", [](TSTSong& s) { s.SvgFx[0].Glis1[1] = 0; }, "SFX", true},
      {"warp is ignored", [](TSTSong& s) { s.SvgFx[0].Warp1[1] = 255; }, "SVG", true},
      {"length 0", [](TSTSong& s) { s.Patterns[0].Length = 0; s.Patterns[0].Chan1[1] = 1; }, "SFX", true},
      {"negative length", [](TSTSong& s) { s.Patterns[0].Length = -3; }, "SFX", true},
  };
  for (const Case& c : cases) {
    auto song = NewSong();
    song->Engine = c.engine;
    c.edit(*song);
    EXPECT_EQ(song->IsPatternEmpty(0), c.empty) << c.what;
  }
}

TEST(STSongTest, PatternComparisons) {
  auto song = NewSong();
  TPattern& a = song->Patterns[1];
  TPattern& b = song->Patterns[2];
  a.Chan1[1] = b.Chan1[1] = 10;
  a.Drum[3] = 0x82;  // drums are not part of PatternsEqual
  EXPECT_TRUE(song->PatternsEqual(1, 2, true));
  EXPECT_FALSE(song->DrumsEqual(1, 2));

  a.Chan2Aux[4] = 7;
  EXPECT_TRUE(song->PatternsEqual(1, 2, false));
  EXPECT_FALSE(song->PatternsEqual(1, 2, true));

  b.Chan1[17] = 1;  // past the length
  EXPECT_TRUE(song->PatternsEqual(1, 2, false));
  b.Tempo = 5;
  EXPECT_FALSE(song->PatternsEqual(1, 2, false));
  EXPECT_FALSE(song->ChannelsEqual(1, 1, 2));
  b.Tempo = a.Tempo;

  song->SvgFx[2].Orn2[16] = 3;
  EXPECT_TRUE(song->ChannelsEqual(1, 1, 2));
  EXPECT_FALSE(song->ChannelsEqual(2, 1, 2));
  song->SvgFx[2].Orn2[16] = kSvgFxEmpty;
  song->SvgFx[1].Warp2[1] = 255;  // warp is not compared
  EXPECT_TRUE(song->ChannelsEqual(2, 1, 2));
  song->SvgFx[1].SkewXor1[2] = 0;
  EXPECT_FALSE(song->ChannelsEqual(1, 1, 2));

  b.Drum[3] = 0x82;
  EXPECT_TRUE(song->DrumsEqual(1, 2));
  b.Length = 15;
  EXPECT_FALSE(song->DrumsEqual(1, 2));
}

TEST(STSongTest, InstrumentAndOrnamentQueriesWalkTheLayout) {
  auto song = NewSong();
  SetLayout(*song, {1, 1});
  EXPECT_EQ(song->HighestInstrumentUsed(), -1);
  EXPECT_EQ(song->HighestOrnamentUsed(), 0);

  song->Patterns[1].Chan2Aux[2] = 12;
  song->Patterns[3].Chan2Aux[2] = 40;  // not in the layout
  song->Patterns[1].Chan2Aux[20] = 60;  // past the length
  EXPECT_EQ(song->HighestInstrumentUsed(), 12);
  EXPECT_TRUE(song->IsInstrumentUsed(12));
  EXPECT_FALSE(song->IsInstrumentUsed(40));
  song->Patterns[1].Chan2Aux[3] = 150;
  EXPECT_EQ(song->HighestInstrumentUsed(), 99);

  song->SvgFx[1].Orn2[5] = 9;
  song->SvgFx[1].Orn1[6] = 40;  // not an ornament number
  song->SvgFx[3].Orn1[1] = 20;
  EXPECT_EQ(song->HighestOrnamentUsed(), 9);
  EXPECT_TRUE(song->IsOrnamentUsed(9));
  EXPECT_FALSE(song->IsOrnamentUsed(20));
}

TEST(STSongTest, OrnamentValueInsertAndDelete) {
  auto song = NewSong();
  TSvgOrnament& orn = song->SvgOrnaments[1];
  EXPECT_TRUE(song->DeleteOrnamentValue(1, 3));
  EXPECT_EQ(orn.Length, 2);
  EXPECT_EQ(orn.Values[1], 0);
  EXPECT_EQ(orn.Values[2], 4);
  EXPECT_EQ(orn.Values[3], kOrnamentValueEmpty);
  EXPECT_FALSE(orn.Looped());

  EXPECT_TRUE(song->InsertOrnamentValue(1, 1));
  EXPECT_EQ(orn.Length, 3);
  EXPECT_EQ((std::vector<int>{orn.Values[1], orn.Values[2], orn.Values[3]}), (std::vector<int>{0, 0, 4}));

  for (int pos : {0, 4}) {
    EXPECT_FALSE(song->InsertOrnamentValue(1, pos)) << pos;
    EXPECT_FALSE(song->DeleteOrnamentValue(1, pos)) << pos;
  }
  EXPECT_FALSE(song->InsertOrnamentValue(kSvgOrnamentCount, 1));
  EXPECT_FALSE(song->DeleteOrnamentValue(0, 1));  // ornament 0 is empty

  orn.Length = kRowSlots;
  EXPECT_FALSE(song->InsertOrnamentValue(1, 1));  // full
  EXPECT_TRUE(song->DeleteOrnamentValue(1, kRowSlots));
  EXPECT_EQ(orn.Values[kRowSlots], kOrnamentValueEmpty);
}

}  // namespace
}  // namespace trillix

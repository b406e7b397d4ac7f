#include "song/ChannelMute.h"

#include <gtest/gtest.h>

#include <memory>

namespace trillix {
namespace {

TEST(ChannelMute, ParsesChannelLists) {
  struct Case {
    const char* list;
    std::optional<ChannelSet> expected;
  };
  const Case cases[] = {
      {"1", ChannelSet{true, false, false}},
      {"2,d", ChannelSet{false, true, true}},
      {"D,1", ChannelSet{true, false, true}},
      {"", std::nullopt},
      {"1,", std::nullopt},
      {"3", std::nullopt},
      {"1,1", std::nullopt},
      {"12", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseChannelList(c.list), c.expected) << c.list;
    if (c.expected) {
      EXPECT_EQ(ParseChannelList(ChannelListText(*c.expected)), c.expected) << c.list;
    }
  }
}

TEST(ChannelMute, SoloSilencesTheOtherChannelsAndMuteStillHolds) {
  EXPECT_EQ(SilencedChannels({false, true, false}, {}), (ChannelSet{false, true, false}));
  EXPECT_EQ(SilencedChannels({}, {true, false, false}), (ChannelSet{false, true, true}));
  EXPECT_EQ(SilencedChannels({true, false, false}, {true, true, false}), (ChannelSet{true, false, true}));
}

TEST(ChannelMute, SilencedChannelKeepsItsShapeAndTheOthersStay) {
  auto song = std::make_unique<TSTSong>();
  song->SetEngine("SVG");
  TPattern& pattern = song->Patterns[3];
  pattern.Chan1[1] = 40;
  pattern.Chan1[5] = kNoteRest;
  pattern.Chan2[1] = 50;
  pattern.Drum[2] = kDrumBase + 3;
  pattern.Chan1Aux[1] = 7;
  song->SvgFx[3].Glis1[1] = 12;
  song->SvgFx[3].Warp1[1] = kSvgWarpOn;
  song->SvgFx[3].Orn2[1] = 4;
  const auto original = std::make_unique<TSTSong>(*song);

  SilenceChannels(*song, {true, false, true});

  EXPECT_EQ(pattern.Chan1[1], kNoteRest);
  EXPECT_EQ(pattern.Chan1[2], kNoteEmpty);  // empty cells stay empty
  EXPECT_EQ(pattern.Chan1[5], kNoteRest);
  EXPECT_EQ(pattern.Drum[2], kDrumNone);
  EXPECT_EQ(song->SvgFx[3].Glis1[1], kSvgFxEmpty);
  EXPECT_EQ(song->SvgFx[3].Warp1[1], kSvgWarpOff);
  // Channel 2 and the aux columns are untouched.
  EXPECT_EQ(pattern.Chan2, original->Patterns[3].Chan2);
  EXPECT_EQ(pattern.Chan1Aux, original->Patterns[3].Chan1Aux);
  EXPECT_EQ(song->SvgFx[3].Orn2, original->SvgFx[3].Orn2);

  auto unchanged = std::make_unique<TSTSong>(*original);
  SilenceChannels(*unchanged, {});
  EXPECT_TRUE(unchanged->Patterns == original->Patterns && unchanged->SvgFx == original->SvgFx);
}

}  // namespace
}  // namespace trillix

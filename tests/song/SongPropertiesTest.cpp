#include "song/SongProperties.h"

#include <gtest/gtest.h>

#include <memory>

#include "song/Cp1252.h"

namespace trillix {
namespace {

TEST(SongPropertiesTest, NoteSpansAndCounts) {
  struct Case {
    const char* what;
    void (*build)(TSTSong&);
    int unique, layoutLength, withData;
    ChannelNoteSpan chan1, chan2;
  };
  const Case cases[] = {
      {"cleared", [](TSTSong&) {}, 1, 1, 0, {"---", "---"}, {"---", "---"}},
      {"empty layout",
       [](TSTSong& s) {
         s.Patterns[0].Chan1[1] = 6;
         s.DeleteLayoutEntry(0);
       },
       0, 0, 1, {"---", "---"}, {"---", "---"}},
      {"pattern used three times counts once",
       [](TSTSong& s) {
         for (int pos : {1, 2, 3}) s.SetLayoutEntry(pos, pos == 2 ? 0 : 4);
       },
       2, 4, 0, {"---", "---"}, {"---", "---"}},
      {"Phaser1 C-1 is below F#1",
       [](TSTSong& s) {
         s.SetEngine("P1D");
         s.Patterns[0].Chan1[1] = 0;    // F#1
         s.Patterns[0].Chan1[2] = 101;  // C-1
         s.Patterns[0].Chan1[3] = 53;   // B-5
         s.Patterns[0].Chan2[4] = 6;
       },
       1, 1, 1, {"C-1", "B-5"}, {"C-2", "C-2"}},
      {"rests only",
       [](TSTSong& s) {
         s.Patterns[0].Chan2[1] = kNoteRest;
         s.Patterns[0].Chan1[3] = kNoteRest;
         s.Patterns[0].Chan1[4] = 18;
       },
       1, 1, 1, {"C-3", "C-3"}, {"R--", "---"}},
      {"rows past the length and patterns off the layout are not looked at",
       [](TSTSong& s) {
         s.Patterns[0].Chan1[17] = 6;
         s.Patterns[5].Chan2[1] = 6;
       },
       1, 1, 1, {"---", "---"}, {"---", "---"}},
  };
  for (const Case& c : cases) {
    auto song = std::make_unique<TSTSong>();
    c.build(*song);
    const SongProperties p = GetSongProperties(*song);
    EXPECT_EQ(p.UniquePatterns, c.unique) << c.what;
    EXPECT_EQ(p.LayoutLength, c.layoutLength) << c.what;
    EXPECT_EQ(p.PatternsWithData, c.withData) << c.what;
    EXPECT_EQ(p.Channels[0].Lowest, c.chan1.Lowest) << c.what;
    EXPECT_EQ(p.Channels[0].Highest, c.chan1.Highest) << c.what;
    EXPECT_EQ(p.Channels[1].Lowest, c.chan2.Lowest) << c.what;
    EXPECT_EQ(p.Channels[1].Highest, c.chan2.Highest) << c.what;
  }
}

TEST(Cp1252Test, ConvertsBothWays) {
  const std::string cp1252 = "Caf\xe9 \x80 \x9f \x81";
  const std::string utf8 = "Caf\xc3\xa9 \xe2\x82\xac \xc5\xb8 \xc2\x81";
  EXPECT_EQ(Cp1252ToUtf8(cp1252), utf8);
  EXPECT_EQ(Utf8ToCp1252(utf8), cp1252);
  EXPECT_EQ(Utf8ToCp1252("\xe2\x98\x83 \xf0\x9f\x8e\xb5 \xc3"), "? ? ?");  // not in 1252; cut short
  EXPECT_EQ(Utf8ToCp1252("\xff\xc3("), "?" "?(");
}

}  // namespace
}  // namespace trillix

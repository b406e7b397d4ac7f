// render's --mute, --solo and --from in every engine, checked against songs written the
// way the options should make them heard.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "CliRun.h"
#include "WavFile.h"
#include "engines/EngineRegistry.h"
#include "song/ChannelMute.h"
#include "song/STSong.h"

namespace trillix::test {
namespace {

constexpr std::array<const char*, 6> kEngines{"SFX", "TMB", "MSD", "P1D", "P1S", "SVG"};

// Both tone channels and the drums busy for 16 rows; a channel in `emptied` is written
// as a rest wherever it would start a note, and the drums as no drum.
std::unique_ptr<TSTSong> ThreeChannelSong(const char* engine, ChannelSet emptied = {}) {
  auto song = std::make_unique<TSTSong>();
  song->SetEngine(engine);
  TPattern& pattern = song->Patterns[0];
  pattern.Length = 16;
  pattern.Tempo = 12;
  const auto tone = [](bool empty, std::uint8_t note) { return empty ? kNoteRest : note; };
  for (int row = 1; row <= 16; ++row) {
    pattern.Chan1[row] = tone(emptied.Tone1, static_cast<std::uint8_t>(30 + row % 5));
    if (row % 2 == 1) pattern.Chan2[row] = tone(emptied.Tone2, static_cast<std::uint8_t>(18 + row % 3));
    if (row % 4 == 1 && !emptied.Drums) pattern.Drum[row] = static_cast<std::uint8_t>(kDrumBase + 1 + row % 3);
  }
  song->SetLayoutEntry(0, 0);
  song->LayoutLength = 1;
  return song;
}

// Channel 1 plays `first` on grid rows 0-15 and `second` on rows 16-31.
std::unique_ptr<TSTSong> TwoNoteSong(const char* engine, std::uint8_t first, std::uint8_t second) {
  auto song = std::make_unique<TSTSong>();
  song->SetEngine(engine);
  TPattern& pattern = song->Patterns[0];
  pattern.Length = 32;
  pattern.Tempo = 12;
  pattern.Chan1[1] = first;
  pattern.Chan1[17] = second;
  pattern.Chan2[1] = kNoteRest;
  song->SetLayoutEntry(0, 0);
  song->LayoutLength = 1;
  return song;
}

class ListeningTest : public CliFolderTest {
 protected:
  std::vector<std::uint8_t> Render(const std::unique_ptr<TSTSong>& song, std::vector<std::string> options = {}) {
    const auto path = (dir / "song.kxsong").string();
    const auto wav = (dir / "song.wav").string();
    EXPECT_TRUE(song->SaveToFile(path));
    std::vector<std::string> args{"render", path, "-o", wav, "--timing", "ideal"};
    args.insert(args.end(), options.begin(), options.end());
    const CliResult result = RunCli(args);
    EXPECT_EQ(result.status, 0) << result.err;
    return WavFile::Read(wav).Data();
  }
};

TEST_F(ListeningTest, MutingAndSoloingSoundLikeTheSongWithTheChannelsEmptied) {
  struct Case {
    std::vector<std::string> options;
    ChannelSet emptied;
  };
  const Case cases[] = {
      {{"--mute", "1"}, {true, false, false}},
      {{"--mute", "2"}, {false, true, false}},
      {{"--mute", "d"}, {false, false, true}},
      {{"--mute", "1,d"}, {true, false, true}},
      {{"--solo", "2"}, {true, false, true}},
      {{"--solo", "1,d"}, {false, true, false}},
      {{"--mute", "1", "--solo", "1,2"}, {true, false, true}},
  };
  for (const char* engine : kEngines) {
    const bool drumsHeard = SongEngineAt(EngineIndexOf(engine)).PlaysDrums;
    const auto whole = Render(ThreeChannelSong(engine));
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(engine) + " " + c.options[0] + " " + c.options[1]);
      const auto heard = Render(ThreeChannelSong(engine), c.options);
      EXPECT_EQ(heard, Render(ThreeChannelSong(engine, c.emptied)));
      if (c.emptied.Tone1 || c.emptied.Tone2 || drumsHeard) {
        EXPECT_NE(heard, whole);
      }
    }
  }
}

// How the sound at the start of `data` matches itself at each lag up to 1500 samples,
// relative to lag 0: a fingerprint of the tone that does not depend on where its wave
// stood when the recording began.
std::vector<double> Fingerprint(const std::vector<std::uint8_t>& data) {
  constexpr std::size_t kWindow = 4096, kLags = 1500;
  double mean = 0;
  for (std::size_t i = 0; i < kWindow + kLags; ++i) mean += data[i];
  mean /= kWindow + kLags;
  std::vector<double> match(kLags, 0.0);
  for (std::size_t lag = 0; lag < kLags; ++lag) {
    for (std::size_t i = 0; i < kWindow; ++i) match[lag] += (data[i] - mean) * (data[i + lag] - mean);
  }
  for (std::size_t lag = kLags; lag-- > 0;) match[lag] /= match[0];
  return match;
}

double Likeness(const std::vector<double>& a, const std::vector<double>& b) {
  double ab = 0, aa = 0, bb = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    ab += a[i] * b[i];
    aa += a[i] * a[i];
    bb += b[i] * b[i];
  }
  return ab / std::sqrt(aa * bb);
}

TEST_F(ListeningTest, StartingAtARowPlaysThatRowFirstInEveryEngine) {
  constexpr std::uint8_t kFirst = 24, kSecond = 31;
  for (const char* engine : kEngines) {
    SCOPED_TRACE(engine);
    const auto fromRow16 = Fingerprint(Render(TwoNoteSong(engine, kFirst, kSecond), {"--from", "0:16"}));
    const auto first = Fingerprint(Render(TwoNoteSong(engine, kFirst, kSecond)));
    const auto second = Fingerprint(Render(TwoNoteSong(engine, kSecond, kSecond)));
    ASSERT_LT(Likeness(first, second), 0.6) << "the two notes must sound apart";
    EXPECT_GT(Likeness(fromRow16, second), 0.8);
    EXPECT_GT(Likeness(fromRow16, second), Likeness(fromRow16, first) + 0.3);
  }
}

TEST_F(ListeningTest, RefusesChannelListsAndPlacesTheSongDoesNotHave) {
  const auto path = (dir / "song.kxsong").string();
  ASSERT_TRUE(TwoNoteSong("TMB", 24, 36)->SaveToFile(path));
  const struct {
    std::vector<std::string> options;
    std::string message;
  } cases[] = {
      {{"--mute", "3"}, "'3' is not a channel list"},
      {{"--solo", "1,1"}, "'1,1' is not a channel list"},
      {{"--from", "0:x"}, "'0:x' is not a place"},
      {{"--from", "-1"}, "'-1' is not a place"},
      {{"--from", "1"}, "The song has no position 1; its positions are 0 to 0."},
      {{"--from", "0:32"}, "Pattern 0 at position 0 has no row 32; its rows are 0 to 31."},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"render", path, "-o", (dir / "out.wav").string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const CliResult result = RunCli(args);
    EXPECT_NE(result.status, 0);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "out.wav"));
  }
}

}  // namespace
}  // namespace trillix::test

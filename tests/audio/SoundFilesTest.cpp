// trillix-cli render into every sound file format, and into one file per channel.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include <unistd.h>

#include "../support/SoundFileContents.h"
#include "EngineSong.h"
#include "cli/Cli.h"

namespace trillix {
namespace {

namespace fs = std::filesystem;
using audio_test::SoundFileContents;

class SoundFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("trillix-sound-files-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Save(TSTSong& song, const std::string& name) {
    const std::string path = (dir_ / name).string();
    EXPECT_TRUE(song.SaveToFile(path));
    return path;
  }

  int Run(const std::vector<std::string>& args) {
    out_.str({});
    err_.str({});
    return cli::Run(args, out_, err_);
  }

  fs::path dir_;
  std::ostringstream out_;
  std::ostringstream err_;
};

// Each format at each rate it takes is read back with that rate, one channel, its own
// width and the length asked for; the extension chooses the format when --format does not.
TEST_F(SoundFilesTest, EveryFormatIsWrittenAtEveryRateItTakes) {
  const std::string song = Save(*ThreePositionSong("TMB"), "tune.kxsong");
  struct Case {
    std::vector<std::string> options;
    std::string file;
    int rate, major, subtype;
    int lengthSlack;  // samples a lossy codec's framing may add or take
  };
  const Case cases[] = {
      {{}, "a.wav", 44100, SF_FORMAT_WAV, SF_FORMAT_PCM_U8, 0},
      {{"--format", "wav16"}, "a.wav", 44100, SF_FORMAT_WAV, SF_FORMAT_PCM_16, 0},
      {{"--format", "wav16", "--rate", "96000"}, "a.wav", 96000, SF_FORMAT_WAV, SF_FORMAT_PCM_16, 0},
      {{"--format", "wav24", "--rate", "48000"}, "a.wav", 48000, SF_FORMAT_WAV, SF_FORMAT_PCM_24, 0},
      {{}, "a.flac", 44100, SF_FORMAT_FLAC, SF_FORMAT_PCM_16, 0},
      {{"--rate", "96000"}, "a.flac", 96000, SF_FORMAT_FLAC, SF_FORMAT_PCM_16, 0},
      {{}, "a.ogg", 44100, SF_FORMAT_OGG, SF_FORMAT_VORBIS, 0},
      {{"--rate", "48000"}, "a.ogg", 48000, SF_FORMAT_OGG, SF_FORMAT_VORBIS, 0},
      {{"--format", "ogg", "--rate", "96000"}, "a.sound", 96000, SF_FORMAT_OGG, SF_FORMAT_VORBIS, 0},
      {{}, "a.mp3", 44100, SF_FORMAT_MPEG, SF_FORMAT_MPEG_LAYER_III, 1152},
      {{"--rate", "48000"}, "a.MP3", 48000, SF_FORMAT_MPEG, SF_FORMAT_MPEG_LAYER_III, 1152},
  };
  for (const Case& c : cases) {
    const std::string file = (dir_ / c.file).string();
    std::vector<std::string> args = {"render", song, "-o", file, "--seconds", "2", "--timing", "ideal"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    SCOPED_TRACE(file + " " + (c.options.empty() ? "" : c.options.back()));
    ASSERT_EQ(Run(args), 0) << err_.str();
    const auto contents = SoundFileContents::Read(file);
    ASSERT_TRUE(contents.opened);
    EXPECT_EQ(contents.rate, c.rate);
    EXPECT_EQ(contents.channels, 1);
    EXPECT_EQ(contents.major, c.major);
    EXPECT_EQ(contents.subtype, c.subtype);
    EXPECT_NEAR(static_cast<double>(contents.samples.size()), 2.0 * c.rate, c.lengthSlack);
    const auto [low, high] = std::minmax_element(contents.samples.begin(), contents.samples.end());
    EXPECT_GT(static_cast<double>(*high) - *low, 0.3 * 4294967296.0);  // the music is there
    EXPECT_NE(out_.str().find("(" + std::to_string(2 * c.rate) + " samples) to " + file), std::string::npos)
        << out_.str();
    fs::remove(file);
  }
}

// FLAC is lossless: it decodes to exactly the samples of the 16-bit WAV.
TEST_F(SoundFilesTest, FlacDecodesToTheSamplesOfWav16) {
  const std::string song = Save(*ThreePositionSong("MSD"), "tune.kxsong");
  const std::string wav = (dir_ / "a.wav").string(), flac = (dir_ / "a.flac").string();
  ASSERT_EQ(Run({"render", song, "-o", wav, "--format", "wav16", "--rate", "48000"}), 0) << err_.str();
  ASSERT_EQ(Run({"render", song, "-o", flac, "--rate", "48000"}), 0) << err_.str();
  const auto fromWav = SoundFileContents::Read(wav), fromFlac = SoundFileContents::Read(flac);
  ASSERT_GT(fromWav.samples.size(), 48000u);
  EXPECT_TRUE(fromWav.samples == fromFlac.samples);
}

// A stem is its channel alone: the same samples as the song written with only that
// channel in it. Together the stems name their channels and the mix is none of them.
TEST_F(SoundFilesTest, StemsAreEachChannelPlayedAlone) {
  auto full = ThreePositionSong("TMB");
  for (int p = 0; p < 3; ++p) {
    TPattern& pattern = full->Patterns[static_cast<std::size_t>(p)];
    pattern.Drum[1] = kDrumBase + 1;
    pattern.Drum[5] = kDrumBase + 3;
  }
  const std::string song = Save(*full, "tune.kxsong");
  ASSERT_EQ(Run({"render", song, "-o", (dir_ / "mix.flac").string(), "--stems"}), 0) << err_.str();
  const std::string written = out_.str();

  // The song as written by hand with one channel: rests in the other tone channel, no
  // drums, or no notes at all but the drums.
  const auto only = [&](bool tone1, bool tone2, bool drums) {
    auto alone = ThreePositionSong("TMB");
    for (int p = 0; p < 3; ++p) {
      TPattern& pattern = alone->Patterns[static_cast<std::size_t>(p)];
      const TPattern& source = full->Patterns[static_cast<std::size_t>(p)];
      for (int row = 1; row <= pattern.Length; ++row) {
        if (!tone1) pattern.Chan1[row] = kNoteRest;
        if (!tone2 && source.Chan2[row] != kNoteEmpty) pattern.Chan2[row] = kNoteRest;
        pattern.Drum[row] = drums ? source.Drum[row] : kDrumNone;
      }
    }
    return alone;
  };
  struct Case {
    const char* suffix;
    std::unique_ptr<TSTSong> alone;
  };
  Case cases[] = {{"1", only(true, false, false)}, {"2", only(false, true, false)}, {"d", only(false, false, true)}};
  std::vector<std::vector<int>> stems;
  for (Case& c : cases) {
    const fs::path stem = dir_ / (std::string("mix-") + c.suffix + ".flac");
    SCOPED_TRACE(stem.string());
    EXPECT_NE(written.find(stem.string()), std::string::npos) << written;
    const fs::path reference = dir_ / "alone.flac";
    ASSERT_EQ(Run({"render", Save(*c.alone, "alone.kxsong"), "-o", reference.string()}), 0) << err_.str();
    const auto contents = SoundFileContents::Read(stem);
    ASSERT_GT(contents.samples.size(), 44100u);
    EXPECT_TRUE(contents.samples == SoundFileContents::Read(reference).samples);
    stems.push_back(contents.samples);
  }
  EXPECT_FALSE(fs::exists(dir_ / "mix.flac"));
  EXPECT_NE(stems[0], stems[1]);
  EXPECT_NE(stems[1], stems[2]);
}

}  // namespace
}  // namespace trillix

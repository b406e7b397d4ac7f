// trillix-cli render and play, run in-process.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <streambuf>
#include <thread>

#include <unistd.h>

#include "EngineSong.h"
#include "SdlDiskAudio.h"
#include "WavFile.h"
#include "cli/Cli.h"

namespace trillix {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// An output stream another thread may read while the command writes it.
class SharedOutput : public std::streambuf {
 public:
  std::string Text() {
    std::lock_guard lock(mutex_);
    return text_;
  }

 protected:
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) {
      std::lock_guard lock(mutex_);
      text_.push_back(static_cast<char>(c));
    }
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    std::lock_guard lock(mutex_);
    text_.append(s, static_cast<std::size_t>(n));
    return n;
  }

 private:
  std::mutex mutex_;
  std::string text_;
};

class CliAudioCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("trillix-cli-audio-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    ASSERT_TRUE(ThreePositionSong("TMB")->SaveToFile(Song()));
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Song() const { return (dir_ / "tune.kxsong").string(); }
  std::string Wav() const { return (dir_ / "tune.wav").string(); }

  int Run(const std::vector<std::string>& args) {
    out_.str({});
    err_.str({});
    return cli::Run(args, out_, err_);
  }

  fs::path dir_;
  std::ostringstream out_;
  std::ostringstream err_;
  // No sound card in tests: the device fails to open and playback runs silently.
  ScopedEnv noDevice_{"SDL_AUDIODRIVER", "no-such-driver"};
};

TEST_F(CliAudioCommandsTest, RenderWritesOnePassAndReportsItsLength) {
  ASSERT_EQ(Run({"render", Song(), "-o", Wav()}), 0) << err_.str();
  const WavFile file = WavFile::Read(Wav());
  file.ExpectValidHeader();
  const std::size_t samples = file.bytes.size() - 44;
  EXPECT_GT(samples, 0u);
  EXPECT_NE(out_.str().find("Rendered 0:0"), std::string::npos) << out_.str();
  EXPECT_NE(out_.str().find("(" + std::to_string(samples) + " samples) to " + Wav()), std::string::npos)
      << out_.str();
}

TEST_F(CliAudioCommandsTest, RenderRecordsTheGivenSeconds) {
  const struct {
    const char* seconds;
    std::size_t dataBytes;
    const char* length;
  } cases[] = {{"1", 44100, "0:01.00"}, {"-5", 220500, "0:05.00"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    // Ideal frames are 882 samples, so whole seconds are whole frames.
    ASSERT_EQ(Run({"render", Song(), "-o", Wav(), "--seconds", c.seconds, "--timing", "ideal"}), 0) << err_.str();
    EXPECT_EQ(fs::file_size(Wav()), 44 + c.dataBytes);
    EXPECT_NE(out_.str().find(std::string("Rendered ") + c.length), std::string::npos) << out_.str();
  }
}

TEST_F(CliAudioCommandsTest, RenderAndPlayRefuseBadInput) {
  // Positions 1 and 2 hold patterns of length 0: a loop from position 1 plays nothing.
  auto silentLoop = ThreePositionSong("TMB");
  silentLoop->Patterns[1].Length = 0;
  silentLoop->SetLayoutEntry(2, 1);
  silentLoop->LoopStart = 1;
  const std::string silent = (dir_ / "silent.kxsong").string();
  ASSERT_TRUE(silentLoop->SaveToFile(silent));
  constexpr const char* kSilentLoop =
      "Every pattern from the loop start to the end of the song has no rows. There is nothing to play.";
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"render", (dir_ / "missing.kxsong").string(), "-o", Wav()}, "no such file"},
      {{"render", Song(), "-o", (dir_ / "no" / "dir.wav").string()}, "does not exist"},
      {{"render", Song(), "-o", Wav(), "--seconds", "99999999"}, "at most 97391 seconds"},
      {{"render", Song(), "-o", Wav(), "--seconds", "0"}, "--seconds 0 would record nothing"},
      // A WAV file's 4 GB hold fewer seconds of wider samples at a higher rate.
      {{"render", Song(), "-o", Wav(), "--seconds", "14914", "--format", "wav24", "--rate", "96000"},
       "A WAV file can hold at most 14913 seconds."},
      {{"render", Song(), "-o", Wav(), "--format", "aiff"},
       "unknown format \"aiff\"; the formats are wav8, wav16, wav24, flac, ogg, mp3"},
      {{"render", Song(), "-o", Wav(), "--rate", "48000"}, "8-bit, classic is written at 44100 Hz, not at 48000 Hz."},
      {{"render", Song(), "-o", Wav(), "--format", "mp3", "--rate", "96000"},
       "MP3 is written at 44100 or 48000 Hz, not at 96000 Hz."},
      {{"render", Song(), "-o", Wav(), "--format", "flac", "--rate", "22050"},
       "FLAC is written at 44100, 48000 or 96000 Hz, not at 22050 Hz."},
      {{"play", (dir_ / "missing.kxsong").string()}, "no such file"},
      {{"play", Song(), "--from", "3"}, Song() + ": The song has no position 3; its positions are 0 to 2."},
      {{"play", Song(), "--from", "1:8"}, "Pattern 1 at position 1 has no row 8; its rows are 0 to 7."},
      {{"play", Song(), "--pattern", "127"}, "there is no pattern 127; patterns are numbered 0 to 126"},
      {{"play", silent}, kSilentLoop},
      {{"play", silent, "--pattern", "1"}, "The pattern has no rows. There is nothing to play."},
      {{"render", silent, "-o", Wav()}, kSilentLoop},
      {{"render", silent, "-o", Wav(), "--seconds", "5"}, kSilentLoop},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    EXPECT_EQ(Run(c.args), 1);
    EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
  }
  EXPECT_FALSE(fs::exists(Wav()));
}

TEST_F(CliAudioCommandsTest, PlayPrintsPositionsAsTheyAreHeard) {
  ASSERT_EQ(Run({"play", Song(), "--from", "1", "--seconds", "1.5"}), 0) << err_.str();
  EXPECT_TRUE(err_.str().starts_with("The sound output could not be opened.\n\n")) << err_.str();
  EXPECT_NE(err_.str().find("Playing silently."), std::string::npos);
  EXPECT_TRUE(out_.str().starts_with("Position 1: pattern 1\nPosition 2: pattern 2\n")) << out_.str();
}

TEST_F(CliAudioCommandsTest, PlayPatternEndsWhenThePatternHasPlayedOnce) {
  ASSERT_EQ(Run({"play", Song(), "--pattern", "2", "--seconds", "30"}), 0) << err_.str();
  EXPECT_EQ(out_.str(), "Pattern 2\n");
}

TEST_F(CliAudioCommandsTest, CtrlCStopsPlayback) {
  SharedOutput output;
  std::ostream out(&output);
  std::ostringstream err;
  int status = -1;
  std::thread play([&] { status = cli::Run({"play", Song()}, out, err); });
  while (output.Text().find("Position 0") == std::string::npos) std::this_thread::sleep_for(5ms);
  std::raise(SIGINT);
  play.join();
  EXPECT_EQ(status, 130);  // interrupted, as render says too
  EXPECT_TRUE(output.Text().ends_with("Stopped.\n")) << output.Text();
}

}  // namespace
}  // namespace trillix

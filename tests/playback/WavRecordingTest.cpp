#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "ToneProgram.h"
#include "WavFile.h"
#include "playback/WavExport.h"

namespace trillix {
namespace {

namespace fs = std::filesystem;

class WavRecordingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("trillix-wav-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Target() const { return dir_ / "song.wav"; }
  std::vector<fs::path> FilesInDir() const {
    return {fs::directory_iterator(dir_), fs::directory_iterator()};
  }

  fs::path dir_;
};

TEST(ParseWavSecondsTest, TakesWholeNumbersAndGivesZeroForAnythingElse) {
  const struct {
    const char* text;
    std::int64_t seconds;
  } cases[] = {
      {"120", 120}, {" 7 ", 7}, {"+3", 3}, {"-5", -5}, {"0", 0},
      {"", 0},      {"abc", 0}, {"1.5", 0}, {"12x", 0}, {"99999999999", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseWavSeconds(c.text), c.seconds) << '"' << c.text << '"';
}

TEST_F(WavRecordingTest, RecordsTheTypedNumberOfSecondsInWholeFrames) {
  const ToneReference reference = ToneReference::Run(50);
  const struct {
    const char* typed;
    std::uint32_t dataBytes;
  } cases[] = {{"0", 0}, {"not a number", 0}, {"1", 44100}, {"-5", 220500}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    auto emu = LoadedToneEmu();
    const WavExportResult result = RecordWav(*emu, 3, Target(), {.loop = true, .seconds = ParseWavSeconds(c.typed)});
    EXPECT_EQ(result.status, WavExportStatus::Completed);
    EXPECT_EQ(result.samples, c.dataBytes);
    const WavFile file = WavFile::Read(Target());
    EXPECT_EQ(file.bytes.size(), 44 + c.dataBytes);
    file.ExpectValidHeader();
    const auto data = file.Data();
    const std::size_t compared = std::min(data.size(), reference.samples.size());
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(compared),
                           reference.samples.begin()));
    EXPECT_EQ(FilesInDir().size(), 1u);  // no temporary file left behind
  }
}

// The 48K's frames hold 880 or 881 samples, so the typed length ends inside a frame.
TEST_F(WavRecordingTest, A48KRecordingHoldsExactlyTheTypedSeconds) {
  for (const std::int64_t seconds : {1, 3}) {
    auto emu = LoadedToneEmu();
    emu->SetTiming(MachineTiming::Spectrum48K);
    const WavExportResult result = RecordWav(*emu, 3, Target(), {.loop = true, .seconds = seconds});
    EXPECT_EQ(result.status, WavExportStatus::Completed);
    EXPECT_EQ(result.samples, seconds * 44100);
    EXPECT_EQ(WavFile::Read(Target()).bytes.size(), 44 + seconds * 44100);
  }
}

TEST_F(WavRecordingTest, OnePassEndsInTheFrameWhereThePositionAfterTheLastStarts) {
  const ToneReference reference = ToneReference::Run(100);
  const int fourthStart = reference.FrameOfPositionStart(4);
  ASSERT_GT(fourthStart, 0);
  std::vector<std::int64_t> progress;
  auto emu = LoadedToneEmu();
  const WavExportResult result = RecordWav(*emu, 3, Target(), {}, [&](std::int64_t done, std::int64_t maximum) {
    EXPECT_EQ(maximum, 3);
    if (progress.empty() || progress.back() != done) progress.push_back(done);
  });
  EXPECT_EQ(result.status, WavExportStatus::Completed);
  EXPECT_EQ(progress, (std::vector<std::int64_t>{1, 2, 3}));
  const std::size_t frames = static_cast<std::size_t>(fourthStart) + 1;
  EXPECT_EQ(result.samples, frames * kSamplesPerFrame);
  const WavFile file = WavFile::Read(Target());
  file.ExpectValidHeader();
  EXPECT_EQ(file.Data(), std::vector<std::uint8_t>(reference.samples.begin(),
                                                   reference.samples.begin() + frames * kSamplesPerFrame));
}

TEST_F(WavRecordingTest, AbortKeepsAValidFileWithWhatWasRecorded) {
  std::atomic<ExportStop> stop{ExportStop::None};
  int frames = 0;
  auto emu = LoadedToneEmu();
  const WavExportResult result = RecordWav(
      *emu, 3, Target(), {.loop = true, .seconds = 60},
      [&](std::int64_t, std::int64_t) {
        if (++frames == 10) stop = ExportStop::KeepRecorded;
      },
      &stop);
  EXPECT_EQ(result.status, WavExportStatus::Stopped);
  EXPECT_EQ(result.samples, 10 * kSamplesPerFrame);
  const WavFile file = WavFile::Read(Target());
  EXPECT_EQ(file.bytes.size(), 44 + 10 * kSamplesPerFrame);
  file.ExpectValidHeader();
}

TEST_F(WavRecordingTest, DiscardedOrImpossibleExportsLeaveTheTargetAsItWas) {
  {
    std::ofstream(Target()) << "an older recording";
  }
  std::atomic<ExportStop> stop{ExportStop::None};
  auto emu = LoadedToneEmu();
  WavExportResult result = RecordWav(
      *emu, 3, Target(), {.loop = true, .seconds = 60},
      [&](std::int64_t, std::int64_t) { stop = ExportStop::Discard; }, &stop);
  EXPECT_EQ(result.status, WavExportStatus::Discarded);

  for (const std::int64_t seconds : {kMaxWavSeconds + 1, -kMaxWavSeconds - 1}) {
    result = RecordWav(*emu, 3, Target(), {.loop = true, .seconds = seconds});
    EXPECT_EQ(result.status, WavExportStatus::TooLong);
    EXPECT_FALSE(result.message.empty());
  }

  std::ifstream in(Target());
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "an older recording");
  EXPECT_EQ(FilesInDir().size(), 1u);
}

TEST_F(WavRecordingTest, OnePassOfAPlayerThatNeverStartsTheSongIsRefused) {
  auto emu = std::make_unique<TSpecEmu>();
  EngineImage silent = ToneImage();
  silent.patternStartHooks.clear();
  emu->LoadEngineImage(silent, 0);
  emu->Regs().pc = 0x8000;
  const WavExportResult result = RecordWav(*emu, 3, Target(), {});
  EXPECT_EQ(result.status, WavExportStatus::NotPlaying);
  EXPECT_EQ(result.message, "The engine's player did not start the song.");
  EXPECT_TRUE(FilesInDir().empty());
}

// Lets files grow to `bytes` only, as a nearly full disk does; writes past it fail.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

TEST_F(WavRecordingTest, AWriteErrorEndsEveryExportPromptlyWithNoFileLeft) {
  const struct {
    const char* name;
    WavExportOptions options;
  } cases[] = {{"looping", {.loop = true, .seconds = 60}}, {"one pass", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<ExportStop> stop{ExportStop::None};
    int frames = 0;
    WavExportResult result;
    {
      const FileSizeLimit limit(16 * 1024);
      auto emu = LoadedToneEmu();
      // A run that goes on far past the failed write is ended here rather than hanging.
      result = RecordWav(
          *emu, 3, Target(), c.options,
          [&](std::int64_t, std::int64_t) {
            if (++frames > 4000) stop = ExportStop::Discard;
          },
          &stop);
    }
    EXPECT_EQ(result.status, WavExportStatus::WriteFailed);
    EXPECT_EQ(result.message, "Error writing the WAV file: File too large.");
    EXPECT_LT(frames, 100);  // 16 KB hold fewer than 20 frames
    EXPECT_TRUE(FilesInDir().empty());
  }
}

// A file that cannot even take its header leaves nothing behind.
TEST_F(WavRecordingTest, AFileThatCannotTakeItsHeaderLeavesNoFile) {
  WavExportResult result;
  {
    const FileSizeLimit limit(16);
    auto emu = LoadedToneEmu();
    result = RecordWav(*emu, 3, Target(), {.loop = true, .seconds = 1});
  }
  EXPECT_EQ(result.status, WavExportStatus::CannotCreate);
  EXPECT_TRUE(FilesInDir().empty());
}

// A player that never comes back to the start of a position is caught when a position
// outlasts what its pattern can take, not after gigabytes.
TEST_F(WavRecordingTest, OnePassOfAPositionThatNeverEndsIsRefusedEarly) {
  auto emu = std::make_unique<TSpecEmu>();
  EngineImage stuck = ToneImage();
  stuck.memory[0x8016] = 0xED;  // JR back to the ticks, past the position start
  emu->LoadEngineImage(stuck, 0);
  emu->Regs().pc = 0x8000;
  emu->Regs().sp = 0x7FF0;
  const WavExportResult result = RecordWav(*emu, 3, Target(), {.positionSeconds = 2});
  EXPECT_EQ(result.status, WavExportStatus::TooLong);
  EXPECT_EQ(result.message,
            "Song position 0 played for more than 2 seconds, longer than its pattern can last: the song would never "
            "come back to its start.");
  EXPECT_TRUE(FilesInDir().empty());
}

// A symbolic link is followed, a pipe refused: the WAV header's sizes are written last.
TEST_F(WavRecordingTest, ALinkIsFollowedAndAPipeRefused) {
  fs::create_symlink("real.wav", Target());
  auto emu = LoadedToneEmu();
  EXPECT_EQ(RecordWav(*emu, 3, Target(), {.loop = true, .seconds = 1}).status, WavExportStatus::Completed);
  EXPECT_TRUE(fs::is_symlink(Target()));
  EXPECT_EQ(fs::file_size(dir_ / "real.wav"), 44u + 44100u);

  const fs::path fifo = dir_ / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const WavExportResult piped = RecordWav(*emu, 3, fifo, {.loop = true, .seconds = 1});
  EXPECT_EQ(piped.status, WavExportStatus::CannotCreate);
  EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
}

TEST_F(WavRecordingTest, UncreatableFileIsReported) {
  auto emu = LoadedToneEmu();
  const WavExportResult result = RecordWav(*emu, 3, dir_ / "missing" / "song.wav", {.loop = true, .seconds = 1});
  EXPECT_EQ(result.status, WavExportStatus::CannotCreate);
  EXPECT_EQ(result.message,
            "Unable to create output file. The file may be in use, or the target directory may be read only.");
  EXPECT_TRUE(FilesInDir().empty());
}

}  // namespace
}  // namespace trillix

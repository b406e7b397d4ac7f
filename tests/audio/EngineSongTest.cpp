// The player thread and the export on a real engine, The Music Box.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include <unistd.h>

#include "playback/EngineLoading.h"
#include "EngineSong.h"
#include "SdlDiskAudio.h"
#include "WavFile.h"
#include "audio/AudioDevice.h"
#include "playback/PlayerThread.h"
#include "machine/Machine48K.h"
#include "playback/WavExport.h"

namespace trillix {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class EngineSongTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("trillix-engine-song-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
  std::unique_ptr<TSTSong> song_ = ThreePositionSong("TMB");
};

std::vector<std::uint8_t> StripLeadingSilence(std::vector<std::uint8_t> samples) {
  samples.erase(samples.begin(),
                std::find_if(samples.begin(), samples.end(), [](std::uint8_t s) { return s != 128; }));
  return samples;
}

TEST_F(EngineSongTest, OnePassStopsAtTheFourthPatternStart) {
  // Find the frame of the fourth pattern start by running the song directly.
  TSpecEmu emu;
  LoadEngineImage(emu, kEngineTMB);
  LoadSong(emu, *song_, 0);
  emu.Regs().pc = 0x8000;
  emu.Regs().sp = 0x7FF0;
  int starts = 0;
  emu.OnPatternStart = {[](void* count) { ++*static_cast<int*>(count); }, &starts};
  int frames = 0;
  while (starts < 4 && frames < 5000) {
    emu.Run(true);
    ++frames;
  }
  ASSERT_EQ(starts, 4);
  ASSERT_GT(frames, 20);

  std::vector<std::int64_t> progress;
  const WavExportResult result =
      ExportWav(*song_, dir_ / "song.wav", {}, [&](std::int64_t done, std::int64_t) {
        if (progress.empty() || progress.back() != done) progress.push_back(done);
      });
  EXPECT_EQ(result.status, WavExportStatus::Completed);
  EXPECT_EQ(progress, (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_EQ(result.samples, static_cast<std::uint32_t>(frames) * kSamplesPerFrame);
  const WavFile file = WavFile::Read(dir_ / "song.wav");
  file.ExpectValidHeader();
  EXPECT_EQ(file.bytes.size(), 44 + result.samples);
  const auto data = file.Data();
  EXPECT_GT(std::count_if(data.begin(), data.end(), [](std::uint8_t s) { return s != 128; }), 1000);
}

TEST_F(EngineSongTest, SoundCardHearsWhatTheExportWrites) {
  ASSERT_EQ(ExportWav(*song_, dir_ / "song.wav", {.loop = true, .seconds = 3}).status, WavExportStatus::Completed);
  const auto exported = WavFile::Read(dir_ / "song.wav").Data();

  std::vector<std::uint8_t> written;
  std::uint64_t played = 0;
  {
    SdlDiskAudio disk;
    {
      AudioDevice device;
      ASSERT_EQ(device.Open(), "");
      device.SetLead(AudioDevice::kSampleRate / 2);  // a busy test machine must not starve it
      PlayerSettings settings;
      settings.engineIndex = song_->EngineIndex();
      settings.song = song_.get();
      TPlayerThread thread(device, settings, {});
      thread.Start();
      while (thread.SamplesPlayed() < 44100) std::this_thread::sleep_for(10ms);
      thread.Stop();
      played = thread.SamplesPlayed();
    }
    written = StripLeadingSilence(disk.Written());
  }
  const auto expected = StripLeadingSilence(exported);
  const std::size_t compared = played - (exported.size() - expected.size());
  ASSERT_LE(compared, written.size());
  ASSERT_LE(compared, expected.size());
  EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(compared), written.begin()));
}

}  // namespace
}  // namespace trillix

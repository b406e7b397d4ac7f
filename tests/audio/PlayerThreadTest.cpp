#include "playback/PlayerThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "../support/ToneSpectrum.h"
#include "SdlDiskAudio.h"
#include "ToneProgram.h"
#include "audio/AudioDevice.h"

namespace trillix {
namespace {

using namespace std::chrono_literals;

// Collects what a player reports, from its thread.
class Recorder {
 public:
  struct Notification {
    bool isPosition;
    std::uint64_t heard;  // samples the device had played when it was reported
  };

  explicit Recorder(AudioDevice& device) : device_(device) {}

  PlayerCallbacks Callbacks() {
    PlayerCallbacks callbacks;
    callbacks.positionStarted = [this] { Add(true, device_.PlayedPosition()); };
    callbacks.tick = [this] { Add(false, device_.PlayedPosition()); };
    callbacks.finished = [this] {
      std::lock_guard lock(mutex_);
      ++finished_;
      changed_.notify_all();
    };
    return callbacks;
  }

  // Waits (at most ten seconds) until `count` position starts have been reported.
  void WaitForPositions(int count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, 10s, [&] {
      return std::count_if(notifications_.begin(), notifications_.end(),
                           [](const Notification& n) { return n.isPosition; }) >= count;
    });
  }

  std::vector<Notification> Notifications() {
    std::lock_guard lock(mutex_);
    return notifications_;
  }
  int Finished() {
    std::lock_guard lock(mutex_);
    return finished_;
  }

 private:
  void Add(bool isPosition, std::uint64_t heard) {
    std::lock_guard lock(mutex_);
    EXPECT_EQ(finished_, 0) << "a notification after the finished one";
    notifications_.push_back({isPosition, heard});
    changed_.notify_all();
  }

  AudioDevice& device_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Notification> notifications_;
  int finished_ = 0;
};

std::vector<std::uint8_t> StripLeadingSilence(std::vector<std::uint8_t> samples) {
  samples.erase(samples.begin(),
                std::find_if(samples.begin(), samples.end(), [](std::uint8_t s) { return s != 128; }));
  return samples;
}

TEST(PlayerThreadTest, ReportsEventsInOrderAndOnlyOnceTheirAudioIsHeard) {
  const ToneReference reference = ToneReference::Run(100);
  AudioDevice device;  // silent, on its real-time clock
  Recorder recorder(device);
  TPlayerThread thread(device, LoadedToneEmu(), {}, recorder.Callbacks());
  thread.Start();
  EXPECT_TRUE(thread.IsRunning());
  recorder.WaitForPositions(2);
  thread.Stop();

  const auto notifications = recorder.Notifications();
  ASSERT_GE(notifications.size(), 5u);
  ASSERT_LE(notifications.size(), reference.events.size());
  for (std::size_t i = 0; i < notifications.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(notifications[i].isPosition, reference.events[i].isPosition);
    // The frame an event belongs to must have begun playing; emulation runs ahead by
    // several frames, so reporting on emulation would be early.
    EXPECT_GT(notifications[i].heard, static_cast<std::uint64_t>(reference.events[i].frame) * kSamplesPerFrame);
  }
}

TEST(PlayerThreadTest, StopEndsPlaybackAtOnceAndReportsFinishedOnce) {
  AudioDevice device;
  Recorder recorder(device);
  TPlayerThread thread(device, LoadedToneEmu(), {}, recorder.Callbacks());
  thread.Start();
  recorder.WaitForPositions(1);
  thread.Stop();
  EXPECT_FALSE(thread.IsRunning());
  EXPECT_EQ(recorder.Finished(), 1);
  EXPECT_EQ(device.Pending(), 0u);  // what was queued ahead is dropped, not drained
  thread.Stop();
  EXPECT_EQ(recorder.Finished(), 1);
}

TEST(PlayerThreadTest, DeviceReceivesExactlyWhatTheEmulatorProduces) {
  const ToneReference reference = ToneReference::Run(100);
  std::vector<std::uint8_t> written;
  std::uint64_t played = 0;
  {
    SdlDiskAudio disk;
    {
      AudioDevice device;
      ASSERT_EQ(device.Open(), "");
      device.SetLead(AudioDevice::kSampleRate / 2);  // a busy test machine must not starve it
      TPlayerThread thread(device, LoadedToneEmu(), {}, {});
      thread.Start();
      while (thread.SamplesPlayed() < 40 * kSamplesPerFrame) std::this_thread::sleep_for(10ms);
      thread.Stop();
      played = thread.SamplesPlayed();
    }
    written = StripLeadingSilence(disk.Written());
  }
  const auto expected = StripLeadingSilence(reference.samples);
  const std::size_t skipped = reference.samples.size() - expected.size();
  ASSERT_GT(played, skipped);
  const std::size_t compared = played - skipped;
  ASSERT_GE(written.size(), compared);
  ASSERT_GE(expected.size(), compared);
  EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(compared), written.begin()));
  // After the stop the device falls silent.
  EXPECT_TRUE(std::all_of(written.begin() + static_cast<std::ptrdiff_t>(compared), written.end(),
                          [](std::uint8_t s) { return s == 128; }));
}

// The editor's playback path on a band-limited device: what the sound card is given is
// the band-limited output at the card's rate, a square wave with nothing off its harmonics.
TEST(PlayerThreadTest, ABandLimitedDevicePlaysTheBandLimitedOutputAtItsRate) {
  EngineImage image;
  // DI; loop: XOR 0x10; OUT (0xFE),A; LD B,120; DJNZ $; NOP; NOP; JR loop: 1600 T-states
  const std::uint8_t square[] = {0xF3, 0xEE, 0x10, 0xD3, 0xFE, 0x06, 0x78, 0x10, 0xFE, 0x00, 0x00, 0x18, 0xF4};
  std::copy(std::begin(square), std::end(square), image.memory.begin() + 0x8000);
  auto emu = std::make_unique<TSpecEmu>();
  emu->LoadEngineImage(image, 0);
  emu->Regs().pc = 0x8000;
  emu->Regs().sp = 0x7FF0;
  PlayerSettings settings;
  settings.timing = MachineTiming::Spectrum48K;
  constexpr std::size_t kCompared = 1 << 16;
  std::vector<std::uint8_t> written;
  int rate = 0;
  {
    SdlDiskAudio disk;
    {
      AudioDevice device;
      ASSERT_EQ(device.Open(SoundPath::BandLimited), "");
      rate = device.BandLimitedRate();
      ASSERT_GE(rate, 44100);
      device.SetLead(AudioDevice::kSampleRate / 2);
      TPlayerThread thread(device, std::move(emu), settings, {});
      thread.Start();
      while (thread.SamplesPlayed() < kCompared + static_cast<std::uint64_t>(rate)) std::this_thread::sleep_for(10ms);
      thread.Stop();
    }
    written = disk.Written();
  }
  std::vector<float> heard(written.size() / 2);
  for (std::size_t i = 0; i < heard.size(); ++i) {
    std::int16_t sample;
    std::memcpy(&sample, &written[2 * i], 2);
    heard[i] = sample / 32768.0f;
  }
  const auto sound = std::find_if(heard.begin(), heard.end(), [](float s) { return s != 0; });
  ASSERT_GE(heard.end() - sound, static_cast<std::ptrdiff_t>(kCompared + rate / 4));
  const std::span<const float> steady(&*sound + rate / 4, kCompared);
  EXPECT_LE(audio_test::OffHarmonicDecibels(steady, rate, 1093.75), -70.0);
}

TEST(PlayerThreadTest, PatternModeGoesSilentWhenThePatternStartsOver) {
  const ToneReference reference = ToneReference::Run(100);
  const int secondStart = reference.FrameOfPositionStart(2);
  ASSERT_GT(secondStart, 2);
  std::vector<std::uint8_t> written;
  std::uint64_t played = 0;
  {
    SdlDiskAudio disk;
    {
      AudioDevice device;
      ASSERT_EQ(device.Open(), "");
      device.SetLead(AudioDevice::kSampleRate / 2);  // a busy test machine must not starve it
      Recorder recorder(device);
      PlayerSettings settings;
      settings.patternMode = true;
      TPlayerThread thread(device, LoadedToneEmu(), settings, recorder.Callbacks());
      thread.Start();
      recorder.WaitForPositions(2);
      while (thread.SamplesPlayed() < static_cast<std::uint64_t>(secondStart + 5) * kSamplesPerFrame) {
        std::this_thread::sleep_for(10ms);
      }
      thread.Stop();
      played = thread.SamplesPlayed();
    }
    written = disk.Written();
  }
  // The frame of the second start and all after it are silent; the ones before are not.
  const std::size_t audible = static_cast<std::size_t>(secondStart) * kSamplesPerFrame;
  const auto expected = StripLeadingSilence({reference.samples.begin(), reference.samples.begin() + audible});
  written = StripLeadingSilence(written);
  const std::size_t skipped = audible - expected.size();
  ASSERT_GE(written.size(), played - skipped);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), written.begin()));
  EXPECT_TRUE(std::all_of(written.begin() + static_cast<std::ptrdiff_t>(expected.size()),
                          written.begin() + static_cast<std::ptrdiff_t>(played - skipped),
                          [](std::uint8_t s) { return s == 128; }));
}

}  // namespace
}  // namespace trillix

#pragma once
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "playback/SoundFormat.h"

struct sf_private_tag;

namespace trillix {

class TSpecEmu;

// What a recording is written as.
struct SoundFileSettings {
  SoundFormat format = SoundFormat::Wav8;
  int rate = 44100;
};

// The longest recording of a classic WAV file (one byte a sample at 44100 Hz), in whole
// seconds; no file of any format is recorded longer.
inline constexpr std::int64_t kMaxWavSeconds = 97391;

// The longest recording, in whole seconds, a file of these settings can hold (a WAV file's
// sizes are 32 bits).
std::int64_t MaxRecordingSeconds(const SoundFileSettings& settings);

// Writes an emulator's sound to a file as it is made, frame by frame: the classic
// sampler's bytes through the emulator's own WAV capture, every other format from the
// band-limited output through libsndfile. One recorder, one file.
class SoundRecorder {
 public:
  static constexpr std::uint64_t kUnlimited = std::numeric_limits<std::uint64_t>::max();

  SoundRecorder() = default;
  ~SoundRecorder();
  SoundRecorder(const SoundRecorder&) = delete;
  SoundRecorder& operator=(const SoundRecorder&) = delete;

  // Creates `file` and connects the emulator's output to it; samples past `length` are
  // left out. False when the file cannot be created (Error() says why).
  bool Start(TSpecEmu& emu, const std::filesystem::path& file, const SoundFileSettings& settings,
             std::uint64_t length = kUnlimited);
  // Disconnects the emulator and completes the file; false if any write failed.
  bool Finish();

  std::uint64_t SamplesWritten() const;
  // A write failed: nothing more is written, and Finish will report the failure.
  bool Failed() const;
  // The errno of the first failure (0: none, or not known).
  int Error() const;

 private:
  void Append(const float* samples, std::size_t count);
  std::int64_t Write(const float* samples, std::size_t count);

  TSpecEmu* emu_ = nullptr;
  bool classic_ = false;
  sf_private_tag* file_ = nullptr;
  int bits_ = 0;
  std::vector<int> pcm_;
  std::uint64_t written_ = 0;
  std::uint64_t length_ = kUnlimited;
  bool failed_ = false;
  int error_ = 0;
};

}  // namespace trillix

#include "playback/SoundRecorder.h"

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "machine/Machine48K.h"

namespace trillix {

namespace {
// A WAV file's data size field, less the header it also counts.
constexpr std::int64_t kMaxWavDataBytes = 0xFFFFFFFFLL - 36;
}  // namespace

std::int64_t MaxRecordingSeconds(const SoundFileSettings& settings) {
  const SoundFormatFacts& facts = FactsOf(settings.format);
  if (facts.extension != "wav") return kMaxWavSeconds;
  return std::min(kMaxWavSeconds, kMaxWavDataBytes / (std::int64_t{settings.rate} * facts.bits / 8));
}

SoundRecorder::~SoundRecorder() { Finish(); }

bool SoundRecorder::Start(TSpecEmu& emu, const std::filesystem::path& file, const SoundFileSettings& settings,
                          std::uint64_t length) {
  Finish();
  written_ = 0;
  failed_ = false;
  error_ = 0;
  length_ = length;
  classic_ = settings.format == SoundFormat::Wav8;
  if (classic_) {
    const auto bytes = static_cast<std::uint32_t>(std::min<std::uint64_t>(length, WavCapture::kUnlimited));
    if (!emu.StartWavCapture(file.string(), bytes)) {
      error_ = emu.WavCaptureError();
      return false;
    }
    emu_ = &emu;
    return true;
  }
  SF_INFO info{};
  info.samplerate = settings.rate;
  info.channels = 1;
  info.format = LibraryFormatOf(settings.format);
  errno = 0;
  file_ = sf_open(file.c_str(), SFM_WRITE, &info);
  if (file_ == nullptr) {
    error_ = errno;
    return false;
  }
  // Samples past full scale are clipped, not wrapped round.
  sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  bits_ = FactsOf(settings.format).bits;
  emu_ = &emu;
  emu.SetBandLimitedOutput(settings.rate, [this](std::span<const float> samples) { Append(samples.data(), samples.size()); });
  return true;
}

void SoundRecorder::Append(const float* samples, std::size_t count) {
  if (failed_) return;
  count = static_cast<std::size_t>(std::min<std::uint64_t>(count, length_ - written_));
  errno = 0;
  if (Write(samples, count) != static_cast<sf_count_t>(count)) {
    failed_ = true;
    error_ = errno;
    return;
  }
  written_ += count;
}

// PCM formats get samples rounded to their width here, the same for every container, so
// that a FLAC file holds exactly the samples of the WAV file of the same width.
std::int64_t SoundRecorder::Write(const float* samples, std::size_t count) {
  if (bits_ == 0) return sf_write_float(file_, samples, static_cast<sf_count_t>(count));
  const double scale = std::ldexp(1.0, bits_ - 1);
  pcm_.resize(count);
  std::transform(samples, samples + count, pcm_.begin(), [scale, this](float sample) {
    const double level = std::clamp(std::round(sample * scale), -scale, scale - 1);
    return static_cast<int>(level) << (32 - bits_);
  });
  return sf_write_int(file_, pcm_.data(), static_cast<sf_count_t>(count));
}

bool SoundRecorder::Finish() {
  if (emu_ == nullptr) return true;
  TSpecEmu& emu = *emu_;
  emu_ = nullptr;
  if (classic_) {
    const bool ok = emu.FinishWavCapture();
    error_ = emu.WavCaptureError();
    written_ = emu.WavBytesWritten();
    failed_ = !ok;
    return ok;
  }
  emu.SetBandLimitedOutput(0, {});
  errno = 0;
  if (sf_close(file_) != 0 && !failed_) {
    failed_ = true;
    error_ = errno;
  }
  file_ = nullptr;
  return !failed_;
}

std::uint64_t SoundRecorder::SamplesWritten() const {
  return classic_ && emu_ != nullptr ? emu_->WavBytesWritten() : written_;
}

bool SoundRecorder::Failed() const { return classic_ && emu_ != nullptr ? emu_->WavCaptureFailed() : failed_; }

int SoundRecorder::Error() const { return classic_ && emu_ != nullptr ? emu_->WavCaptureError() : error_; }

}  // namespace trillix

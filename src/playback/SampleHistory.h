#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

namespace trillix {

// The most recent samples of an output stream, addressed by stream position, so that a
// display can show exactly what is being heard. Writing again at an earlier position
// (after the output dropped what it had queued) replaces what was there. Not thread-safe:
// the owner guards it.
class SampleHistory {
 public:
  static constexpr std::size_t kCapacity = 1 << 16;  // about 1.5 s at 44100 Hz
  static constexpr std::uint8_t kSilence = 128;

  void Write(std::uint64_t position, std::span<const std::uint8_t> samples) {
    // Only the last kCapacity samples of a long write can be kept.
    if (samples.size() > kCapacity) {
      position += samples.size() - kCapacity;
      samples = samples.last(kCapacity);
    }
    for (std::size_t i = 0; i < samples.size(); ++i) ring_[(position + i) % kCapacity] = samples[i];
    end_ = position + samples.size();
  }

  // Fills `out` with the samples just before stream position `end`; silence where the
  // history holds nothing (before the first sample, after the last, or overwritten).
  void Read(std::uint64_t end, std::span<std::uint8_t> out) const {
    const std::uint64_t oldest = end_ > kCapacity ? end_ - kCapacity : 0;
    const std::uint64_t first = end >= out.size() ? end - out.size() : 0;
    const std::size_t lead = out.size() - static_cast<std::size_t>(end - first);
    std::fill_n(out.begin(), lead, kSilence);
    for (std::uint64_t p = first; p < end; ++p) {
      out[lead + static_cast<std::size_t>(p - first)] =
          p >= oldest && p < end_ ? ring_[p % kCapacity] : kSilence;
    }
  }

 private:
  std::array<std::uint8_t, kCapacity> ring_{};
  std::uint64_t end_ = 0;  // stream position after the last sample written
};

}  // namespace trillix

#pragma once
#include <array>
#include <cstdint>

namespace trillix {

// The 48K's output stage: the EAR (bit 4) and MIC (bit 3) bits of port 254 drive the
// speaker through resistors of different sizes, so each pair of bits gives its own voltage
// (measured on an issue 3 board). Engines that toggle MIC as well as EAR are louder or
// softer accordingly.
inline constexpr std::uint8_t kEarBit = 0x10;
inline constexpr std::uint8_t kMicBit = 0x08;
inline constexpr std::array<float, 4> kSpeakerVolts = {0.34f, 0.66f, 3.56f, 3.70f};  // EAR/MIC 00, 01, 10, 11

// The voltage a value written to port 254 puts on the speaker.
inline constexpr float SpeakerVolts(std::uint8_t portValue) {
  return kSpeakerVolts[((portValue & kEarBit) ? 2 : 0) | ((portValue & kMicBit) ? 1 : 0)];
}

}  // namespace trillix

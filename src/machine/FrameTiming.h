#pragma once
#include <cstddef>
#include <cstdint>

namespace trillix {

// One 50 Hz frame of the 3.4944 MHz machine, sampled at 44100 Hz: 882 samples of 79
// T-states each (the frame's last 210 T-states are not sampled).
inline constexpr std::int32_t kTStatesPerFrame = 69888;
inline constexpr std::size_t kSamplesPerFrame = 882;
inline constexpr std::int32_t kTStatesPerSample = 79;

}  // namespace trillix

#pragma once
#include <array>
#include <cstdint>

namespace trillix::z80 {

// Bits of the F register.
inline constexpr std::uint8_t kFlagC = 0x01;
inline constexpr std::uint8_t kFlagN = 0x02;
inline constexpr std::uint8_t kFlagPV = 0x04;
inline constexpr std::uint8_t kFlag3 = 0x08;
inline constexpr std::uint8_t kFlagH = 0x10;
inline constexpr std::uint8_t kFlag5 = 0x20;
inline constexpr std::uint8_t kFlagZ = 0x40;
inline constexpr std::uint8_t kFlagS = 0x80;
inline constexpr std::uint8_t kFlags35 = kFlag3 | kFlag5;

// Flags that depend on a result byte alone, precomputed for every byte.
struct FlagTables {
  std::array<std::uint8_t, 256> parity{};  // P/V when the byte has even parity
  std::array<std::uint8_t, 256> sz53{};    // S, Z, bits 3 and 5
  std::array<std::uint8_t, 256> sz53p{};   // the same plus parity

  constexpr FlagTables() {
    for (int v = 0; v < 256; ++v) {
      int bits = 0;
      for (int b = 0; b < 8; ++b) bits += (v >> b) & 1;
      parity[v] = (bits % 2 == 0) ? kFlagPV : 0;
      sz53[v] = static_cast<std::uint8_t>((v & (kFlagS | kFlags35)) | (v == 0 ? kFlagZ : 0));
      sz53p[v] = sz53[v] | parity[v];
    }
  }
};

inline constexpr FlagTables kFlagTables{};

}  // namespace trillix::z80

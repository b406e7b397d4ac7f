#pragma once
// Reads back a WAV file written by the export and checks its fixed 44-byte header.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace trillix {

struct WavFile {
  std::vector<std::uint8_t> bytes;

  static WavFile Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}};
  }

  std::uint32_t U32(std::size_t at) const {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
  }
  std::uint16_t U16(std::size_t at) const { return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8); }
  bool Text(std::size_t at, const char* text) const {
    return bytes.size() >= at + 4 && std::memcmp(bytes.data() + at, text, 4) == 0;
  }
  std::vector<std::uint8_t> Data() const { return {bytes.begin() + 44, bytes.end()}; }

  // The header of a PCM, mono, 44100 Hz, 8-bit file whose sizes match its length.
  void ExpectValidHeader() const {
    ASSERT_GE(bytes.size(), 44u);
    const auto dataSize = static_cast<std::uint32_t>(bytes.size() - 44);
    EXPECT_TRUE(Text(0, "RIFF"));
    EXPECT_EQ(U32(4), dataSize + 36);
    EXPECT_TRUE(Text(8, "WAVE"));
    EXPECT_TRUE(Text(12, "fmt "));
    EXPECT_EQ(U32(16), 16u);
    EXPECT_EQ(U16(20), 1u);
    EXPECT_EQ(U16(22), 1u);
    EXPECT_EQ(U32(24), 44100u);
    EXPECT_EQ(U32(28), 44100u);
    EXPECT_EQ(U16(32), 1u);
    EXPECT_EQ(U16(34), 8u);
    EXPECT_TRUE(Text(36, "data"));
    EXPECT_EQ(U32(40), dataSize);
  }
};

}  // namespace trillix

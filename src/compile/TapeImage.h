#pragma once
// Builds .tap images in memory: ROM tape blocks laid end to end, each with a 2-byte
// length prefix, a flag byte (00 header, FF data) and an exclusive-or checksum.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace trillix {

enum class TapeHeaderType : std::uint8_t { Program = 0, Code = 3 };

inline constexpr std::uint8_t kTapeHeaderFlag = 0x00;
inline constexpr std::uint8_t kTapeDataFlag = 0xFF;
inline constexpr std::size_t kTapeNameLength = 10;
// The largest body a data block can carry: its length field also counts flag and checksum.
inline constexpr std::size_t kMaxTapeDataLength = 0xFFFF - 2;

// Exclusive-or of all bytes.
std::uint8_t TapeChecksum(std::span<const std::uint8_t> bytes);

// The 10-character tape name: the text followed by spaces, cut to 10.
std::array<std::uint8_t, kTapeNameLength> TapeName(std::string_view text);

// Appends a 21-byte header block.
void AppendHeaderBlock(std::vector<std::uint8_t>& tape, TapeHeaderType type, std::string_view name,
                       std::uint16_t dataLength, std::uint16_t parameter1, std::uint16_t parameter2);

// Appends a data block: length (body + 2), FF, the body, the checksum. The body must not
// exceed kMaxTapeDataLength.
void AppendDataBlock(std::vector<std::uint8_t>& tape, std::span<const std::uint8_t> body);

// The BASIC program as a program header named after the product, auto-starting at the
// loader's first line, and its data block.
void AppendBasicLoaderBlocks(std::vector<std::uint8_t>& tape, std::span<const std::uint8_t> program);

// The code header (named after the song title, loading at the address) and the code block.
void AppendCodeBlocks(std::vector<std::uint8_t>& tape, std::string_view title, std::uint16_t address,
                      std::span<const std::uint8_t> code);

}  // namespace trillix

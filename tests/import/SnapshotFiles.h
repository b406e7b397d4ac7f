#pragma once
// Builders of small tape images and Z80 snapshots for the loader and ripper tests.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

namespace trillix::testfiles {

using Bytes = std::vector<std::uint8_t>;

inline void Append(Bytes& to, std::span<const std::uint8_t> bytes) { to.insert(to.end(), bytes.begin(), bytes.end()); }

inline void AppendWord(Bytes& to, int word) {
  to.push_back(static_cast<std::uint8_t>(word & 0xFF));
  to.push_back(static_cast<std::uint8_t>((word >> 8) & 0xFF));
}

// One tape block: length, flag, payload and the XOR checksum (spoiled on request).
inline Bytes TapBlock(std::uint8_t flag, std::span<const std::uint8_t> payload, bool goodChecksum = true) {
  Bytes block;
  AppendWord(block, static_cast<int>(payload.size()) + 2);
  block.push_back(flag);
  Append(block, payload);
  std::uint8_t sum = flag;
  for (std::uint8_t b : payload) sum ^= b;
  block.push_back(goodChecksum ? sum : static_cast<std::uint8_t>(sum ^ 0x5A));
  return block;
}

inline Bytes TapHeader(int type, int dataLength, int start) {
  Bytes header{static_cast<std::uint8_t>(type)};
  for (char c : std::string("tune      ")) header.push_back(static_cast<std::uint8_t>(c));
  AppendWord(header, dataLength);
  AppendWord(header, start);
  AppendWord(header, 32768);
  return TapBlock(0x00, header);
}

// A code header and its data block.
inline Bytes TapCode(int start, std::span<const std::uint8_t> data, bool goodChecksum = true) {
  Bytes tape = TapHeader(3, static_cast<int>(data.size()), start);
  Append(tape, TapBlock(0xFF, data, goodChecksum));
  return tape;
}

// The 30-byte header with the given PC; byte 12 bit 5 marks version 1 compression.
inline Bytes Z80Header(int pc, bool compressed) {
  Bytes header(30, 0);
  header[6] = static_cast<std::uint8_t>(pc & 0xFF);
  header[7] = static_cast<std::uint8_t>(pc >> 8);
  header[12] = compressed ? 0x20 : 0x00;
  return header;
}

// Version 2 (23) or 3 (54, 55) header up to the memory blocks.
inline Bytes Z80ExtendedHeader(int extendedLength, int hardware, int port7ffd) {
  Bytes file = Z80Header(0, false);
  AppendWord(file, extendedLength);
  Bytes extended(static_cast<std::size_t>(extendedLength), 0);
  extended[2] = static_cast<std::uint8_t>(hardware);
  extended[3] = static_cast<std::uint8_t>(port7ffd);
  Append(file, extended);
  return file;
}

// A page of 16384 bytes stored uncompressed (length 0xFFFF).
inline void AppendRawPage(Bytes& file, int page, std::span<const std::uint8_t> data) {
  AppendWord(file, 0xFFFF);
  file.push_back(static_cast<std::uint8_t>(page));
  Append(file, data);
}

inline void AppendPackedPage(Bytes& file, int page, std::span<const std::uint8_t> packed) {
  AppendWord(file, static_cast<int>(packed.size()));
  file.push_back(static_cast<std::uint8_t>(page));
  Append(file, packed);
}

// Run-length form of a whole page holding `fill` except for a few literal bytes first.
inline Bytes PackedPage(std::initializer_list<std::uint8_t> literals, std::uint8_t fill) {
  Bytes packed(literals);
  int remaining = 16384 - static_cast<int>(literals.size());
  while (remaining > 0) {
    const int run = remaining > 255 ? 255 : remaining;
    Append(packed, Bytes{0xED, 0xED, static_cast<std::uint8_t>(run), fill});
    remaining -= run;
  }
  return packed;
}

}  // namespace trillix::testfiles

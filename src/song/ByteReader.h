#pragma once
// A cursor over a byte buffer that cannot read past its end. Reads that run short
// fill what they can, leave the rest of the destination as it was and are remembered.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace trillix {

class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool AtEnd() const { return pos_ >= bytes_.size(); }

  // True once a read wanted more than was left: a block cut short, or a token that the
  // end of the bytes, not its terminator, ended.
  bool RanShort() const { return ranShort_; }

  // The next NUL-terminated token, looking at most `window` bytes ahead. A token that
  // does not end within the window comes back in window-sized pieces.
  std::string ReadToken(std::size_t window);

  // Copies up to dest.size() bytes; returns how many were available.
  std::size_t ReadBytes(std::span<std::uint8_t> dest);

  // Little-endian; a short read replaces only the low bytes that were present.
  void ReadInt32(std::int32_t& value);
  void ReadUInt16(std::uint16_t& value);

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
  bool ranShort_ = false;
};

}  // namespace trillix

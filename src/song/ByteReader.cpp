#include "song/ByteReader.h"

#include <algorithm>

namespace trillix {

std::string ByteReader::ReadToken(std::size_t window) {
  const std::size_t n = std::min(window, bytes_.size() - std::min(pos_, bytes_.size()));
  const auto chunk = bytes_.subspan(std::min(pos_, bytes_.size()), n);
  // The terminator must lie before the last byte of the window to be seen as one;
  // a window that ends in a NUL is cut there all the same.
  std::size_t length = n;
  std::size_t consumed = n;
  if (n >= 2) {
    const auto nul = std::find(chunk.begin(), chunk.end() - 1, 0);
    if (nul != chunk.end() - 1) {
      length = static_cast<std::size_t>(nul - chunk.begin());
      consumed = length + 1;
    }
  }
  if (length == n && n > 0 && chunk[n - 1] == 0) length = n - 1;
  if (length == n && n < window) ranShort_ = true;
  pos_ += consumed;
  return std::string(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(length));
}

std::size_t ByteReader::ReadBytes(std::span<std::uint8_t> dest) {
  const std::size_t available = AtEnd() ? 0 : bytes_.size() - pos_;
  const std::size_t n = std::min(dest.size(), available);
  if (n < dest.size()) ranShort_ = true;
  std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_), n, dest.begin());
  pos_ += n;
  return n;
}

namespace {

template <typename Unsigned>
Unsigned ReadLittleEndian(ByteReader& reader, Unsigned current) {
  std::uint8_t raw[sizeof(Unsigned)];
  for (std::size_t i = 0; i < sizeof(Unsigned); ++i)
    raw[i] = static_cast<std::uint8_t>(current >> (8 * i));
  reader.ReadBytes(raw);
  Unsigned value = 0;
  for (std::size_t i = 0; i < sizeof(Unsigned); ++i)
    value |= static_cast<Unsigned>(static_cast<Unsigned>(raw[i]) << (8 * i));
  return value;
}

}  // namespace

void ByteReader::ReadInt32(std::int32_t& value) {
  value = static_cast<std::int32_t>(ReadLittleEndian(*this, static_cast<std::uint32_t>(value)));
}

void ByteReader::ReadUInt16(std::uint16_t& value) { value = ReadLittleEndian(*this, value); }

}  // namespace trillix
